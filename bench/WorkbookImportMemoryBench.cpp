// "导入" of a workbook of 1,048,576 rows (a title row and 1,048,575 people,
// as many as a sheet holds), an .ods and an .xlsx made by LibreOffice from
// CSV, into an empty roster file through a real LibreOffice, in a process
// of its own each time: the time from the click to the return of its
// handler (every row stored, the list refreshed), the program's peak memory
// beside its peak before the click (Qt, the window, the open roster file),
// and the office's own peak. The office runs on a private profile (headless
// without a display) and is ended after each import.
//
//   workbook-import-memory-bench [PEOPLE] [ROUNDS]

#include "app/EarlyRosterOpen.h"
#include "app/MainWindow.h"
#include "app/ProgramStart.h"
#include "bench/Median.h"
#include "import/RosterImport.h"
#include "keyring/DatabasePassword.h"
#include "office/OfficeModule.h"
#include "roster/NewRosterFile.h"
#include "ui/CommonDialog.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

const QString kPassword = QStringLiteral("bench-key");

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The highest resident size a process has had, from /proc; 0 when unknown.
double processPeakMegabytes(int pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The peak of the office's biggest process: the launcher's children.
double officePeakMegabytes(int launcher)
{
    double peak = processPeakMegabytes(launcher);
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == launcher)
            peak = std::max(peak, processPeakMegabytes(entry.toInt()));
    }
    return peak;
}

bool writeCsv(const QString& path, int people)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text("姓名,职务,性别\n");
    for (int i = 0; i < people; ++i)
        text += "人员" + QByteArray::number(i) + (i % 10 == 0 ? ",值班领导," : ",值班人员,") + (i % 3 ? "男" : "女")
                + "\n";
    return file.write(text) == text.size();
}

// LibreOffice's own conversion of the CSV file; the workbook's path, or
// empty.
QString convert(const QString& csv, const QString& profile, const QString& format)
{
    QProcess office;
    office.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QFileInfo info(csv);
    office.start(QStringLiteral("/usr/lib/libreoffice/program/soffice"),
                 {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--norestore"),
                  QStringLiteral("--infilter=CSV:44,34,76,1"), QStringLiteral("--convert-to"), format,
                  QStringLiteral("--outdir"), info.absolutePath(), csv});
    if (!office.waitForFinished(600000) || office.exitCode() != 0)
        return QString();
    office.readAllStandardOutput();
    const QString made = info.absolutePath() + u'/' + info.completeBaseName() + u'.' + format;
    return QFile::exists(made) ? made : QString();
}

// One import in this process: prints "ms peak-before peak-after office-peak listed".
int runOnce(int argc, char* argv[])
{
    QApplication app(argc, argv);
    DatabasePassword::setForTests(kPassword);
    const QString roster = QString::fromLocal8Bit(argv[2]);
    const QString workbook = QString::fromLocal8Bit(argv[3]);
    const QByteArray profile = QByteArray(argv[4]);
    QFile::remove(roster);
    if (!createRosterFile(roster, kPassword))
        return 1;
    OfficeModule::setPathForTests(QStringLiteral(DUTY_ROSTER_UNO_MODULE));
    MainWindow window;
    if (!window.onMainWindowCreated(*ProgramStart::startRosterOpen(roster)))
        return 1;
    window.show();
    QString message;
    FileDialogHook::setResponder([&](const FileDialogRequest&) { return std::optional<QString>(workbook); });
    MessageBoxHook::setResponder([&](const ShownMessage& m) {
        message = m.text;
        return int(kResultOk);
    });
    const double before = peakMegabytes();
    const DutyOfficeApi* office = OfficeModule::api();
    if (!office) {
        std::fprintf(stderr, "workbook-import-memory-bench: no office module: %s\n",
                     qPrintable(OfficeModule::errorString()));
        return 1;
    }
    const DutyOfficeStartSettings settings{nullptr, profile.constData(), 0};
    office->setStartSettings(&settings);
    QElapsedTimer timer;
    timer.start();
    window.按钮_导入->click();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const double officePeak = officePeakMegabytes(office->startedProcessId());
    office->endStartedOffice(1, 10000);
    if (message != kImportDoneMessage) {
        std::fprintf(stderr, "workbook-import-memory-bench: \"%s\"\n", qPrintable(message));
        return 1;
    }
    std::printf("%.1f %.1f %.1f %.1f %d\n", ms, before, peakMegabytes(), officePeak, window.rosterCount());
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 5 && qstrcmp(argv[1], "run") == 0)
        return runOnce(argc, argv);

    QCoreApplication app(argc, argv);
    const int people = argc >= 2 ? QString::fromLocal8Bit(argv[1]).toInt() : 1048575;
    // An import of the .xlsx takes the office most of a minute: one round
    // unless asked for more.
    const int rounds = argc >= 3 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 1;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("sheet1.csv"));
    if (!dir.isValid() || !writeCsv(csv, people)) {
        std::fprintf(stderr, "workbook-import-memory-bench: cannot write the CSV file\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString profile = dir.filePath(QStringLiteral("profile"));
    std::printf("workbook import of %d people and a title row, %d runs each (%s)\n", people, rounds,
                qgetenv("QT_QPA_PLATFORM").constData());
    for (const QString& format : {QStringLiteral("ods"), QStringLiteral("xlsx")}) {
        const QString workbook = convert(csv, dir.filePath(QStringLiteral("conversion-profile")), format);
        if (workbook.isEmpty()) {
            std::fprintf(stderr, "workbook-import-memory-bench: LibreOffice could not make the %s\n",
                         qPrintable(format));
            return 1;
        }
        std::vector<double> times, bases, peaks, officePeaks;
        for (int i = 0; i < rounds; ++i) {
            QProcess process;
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("run"), dir.filePath(QStringLiteral("值班人员.db")), workbook, profile});
            if (!process.waitForFinished(900000) || process.exitCode() != 0) {
                std::fprintf(stderr, "workbook-import-memory-bench: the import of the %s failed\n",
                             qPrintable(format));
                return 1;
            }
            const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
            if (figures.size() != 5 || figures[4].toInt() != people) {
                std::fprintf(stderr, "workbook-import-memory-bench: unexpected result\n");
                return 1;
            }
            times.push_back(figures[0].toDouble());
            bases.push_back(figures[1].toDouble());
            peaks.push_back(figures[2].toDouble());
            officePeaks.push_back(figures[3].toDouble());
        }
        std::printf("  .%-4s (%6.1f MB) click to list refreshed %9.1f ms (median)\n", qPrintable(format),
                    double(QFileInfo(workbook).size()) / 1e6, median(times));
        std::printf("        peak memory before the click          %9.1f MB\n", median(bases));
        std::printf("        peak memory of the import             %9.1f MB (median; goal: under 400)\n",
                    median(peaks));
        std::printf("        the office's peak                     %9.1f MB\n", median(officePeaks));
    }
    return 0;
}

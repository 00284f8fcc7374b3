// "导入" of a CSV file of 2 people into a roster of 1,000,000, in a process
// of its own each time: the time from the click to the return of its
// handler (the rows stored, the list brought up to date, "导入结束！"
// answered), how much more memory the process holds afterwards, and the
// peak of the import itself (the process's peak is reset just before the
// click, so the start's own reading of the roster does not hide it).
//
//   large-roster-import-bench [ROUNDS]

#include "app/EarlyRosterOpen.h"
#include "app/MainWindow.h"
#include "app/ProgramStart.h"
#include "app/RosterLocation.h"
#include "bench/FillRoster.h"
#include "bench/Median.h"
#include "import/RosterImport.h"
#include "keyring/DatabasePassword.h"
#include "roster/NewRosterFile.h"
#include "ui/CommonDialog.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPeople = 1000000;
const QString kPassword = QStringLiteral("bench-key");

QString rosterPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/large-roster-import/") + kRosterFileName;
}

// A figure of /proc/self/status ("VmRSS", "VmHWM"), in megabytes.
double statusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field) && line.at(qstrlen(field)) == ':')
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// The process's peak memory from now on (Linux's "clear_refs" 5).
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// One import in this process: prints "ms held-more peak-more listed".
int runOnce(int argc, char* argv[])
{
    QApplication app(argc, argv);
    DatabasePassword::setForTests(kPassword);
    const QString roster = QString::fromLocal8Bit(argv[2]);
    const QString csv = QString::fromLocal8Bit(argv[3]);
    MainWindow window;
    if (!window.onMainWindowCreated(*ProgramStart::startRosterOpen(roster)))
        return 1;
    window.show();
    QCoreApplication::processEvents();
    QString message;
    FileDialogHook::setResponder([&](const FileDialogRequest&) { return std::optional<QString>(csv); });
    MessageBoxHook::setResponder([&](const ShownMessage& m) {
        message = m.text;
        return int(kResultOk);
    });
    const double held = statusMegabytes("VmRSS");
    if (!resetPeak())
        return 1;
    QElapsedTimer timer;
    timer.start();
    window.按钮_导入->click();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (message != kImportDoneMessage) {
        std::fprintf(stderr, "large-roster-import-bench: \"%s\"\n", qPrintable(message));
        return 1;
    }
    std::printf("%.1f %.1f %.1f %d\n", ms, statusMegabytes("VmRSS") - held, statusMegabytes("VmHWM") - held,
                window.rosterCount());
    return 0;
}


} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], "run") == 0)
        return runOnce(argc, argv);

    QCoreApplication app(argc, argv);
    const int rounds = argc >= 2 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("人员名单.csv"));
    QFile csvFile(csv);
    if (!dir.isValid() || !csvFile.open(QIODevice::WriteOnly)
        || csvFile.write("姓名,职务,性别\r\n新人甲,值班人员,男\r\n新人乙,值班领导,女\r\n") <= 0) {
        std::fprintf(stderr, "large-roster-import-bench: cannot write the CSV file\n");
        return 1;
    }
    csvFile.close();
    if (!prepareNumberedRoster(rosterPath(), kPeople, kPassword)) {
        std::fprintf(stderr, "large-roster-import-bench: cannot prepare the roster file\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    std::vector<double> times, held, peaks;
    // A first round warms the page cache.
    for (int round = 0; round <= rounds; ++round) {
        // A copy for each round, so that every round starts on 1,000,000;
        // beside the original, on a disk, where a commit waits for it.
        const QString copy = QFileInfo(rosterPath()).dir().filePath(QStringLiteral("值班人员-%1.db").arg(round));
        QFile::remove(copy);
        if (!QFile::copy(rosterPath(), copy)) {
            std::fprintf(stderr, "large-roster-import-bench: cannot copy the roster file\n");
            return 1;
        }
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("run"), copy, csv});
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            std::fprintf(stderr, "large-roster-import-bench: the import failed\n");
            return 1;
        }
        QFile::remove(copy);
        const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 4 || figures[3].toInt() != kPeople + 2) {
            std::fprintf(stderr, "large-roster-import-bench: unexpected result\n");
            return 1;
        }
        if (round == 0)
            continue;
        times.push_back(figures[0].toDouble());
        held.push_back(figures[1].toDouble());
        peaks.push_back(figures[2].toDouble());
    }
    std::printf("CSV import of 2 people into a roster of %d, %d runs (median)\n", kPeople, rounds);
    std::printf("  click to list brought up to date  %8.1f ms  (worst %.1f; goal: at most 300)\n", median(times),
                *std::max_element(times.begin(), times.end()));
    std::printf("  memory held afterwards, more      %8.1f MB\n", median(held));
    std::printf("  peak of the import, more          %8.1f MB  (worst %.1f; goal: at most 50)\n", median(peaks),
                *std::max_element(peaks.begin(), peaks.end()));
    return 0;
}

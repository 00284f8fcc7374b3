// "导入" of a generated CSV file of 1,000,000 people into an empty roster
// file, in a process of its own each time: the time from the click to the
// return of its handler (every row stored, the list refreshed) and the
// process's peak memory, beside the peak of the same process before the
// click (Qt, the window, the open roster file).
//
//   csv-import-bench [PEOPLE] [ROUNDS]

#include "app/EarlyRosterOpen.h"
#include "app/MainWindow.h"
#include "app/ProgramStart.h"
#include "bench/Median.h"
#include "import/RosterImport.h"
#include "keyring/DatabasePassword.h"
#include "roster/NewRosterFile.h"
#include "ui/CommonDialog.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

// Keys the new roster file and is set as the look-up's test password, so both sides of the open
// agree.
const QString kPassword = QStringLiteral("bench-key");

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes: 204800 becomes 200.0. It is a high-water mark that never
    // falls, so a later reading is at least the earlier one.
    return double(usage.ru_maxrss) / 1024.0;
}

bool writeCsv(const QString& path, int people)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text("姓名,职务,性别\r\n");
    // Every tenth person is a leader and every third a woman: person 0 is a female leader, person
    // 1 a male staff member.
    for (int i = 0; i < people; ++i)
        text += "人员" + QByteArray::number(i) + (i % 10 == 0 ? ",值班领导," : ",值班人员,") + (i % 3 ? "男" : "女")
                + "\r\n";
    // A failed write gives -1 and a short one fewer bytes; either differs from the size and counts
    // as failure.
    return file.write(text) == text.size();
}

// One import in this process: prints "ms peak-before peak-after listed".
int runOnce(int argc, char* argv[])
{
    QApplication app(argc, argv);
    DatabasePassword::setForTests(kPassword);
    const QString roster = QString::fromLocal8Bit(argv[2]);
    const QString csv = QString::fromLocal8Bit(argv[3]);
    // Rounds share one path, so the previous round's roster must go before an empty one is
    // created.
    QFile::remove(roster);
    if (!createRosterFile(roster, kPassword))
        return 1;
    MainWindow window;
    // The temporary open lives until this whole condition is evaluated, which is long enough for
    // the call that takes the roster from it.
    if (!window.onMainWindowCreated(*ProgramStart::startRosterOpen(roster)))
        return 1;
    window.show();
    QString message;
    // The responders stand in for the user: the file dialog yields the CSV path, and message boxes
    // are answered with OK while their text is kept for the check below.
    FileDialogHook::setResponder([&](const FileDialogRequest&) { return std::optional<QString>(csv); });
    MessageBoxHook::setResponder([&](const ShownMessage& m) {
        message = m.text;
        return int(kResultOk);
    });
    const double before = peakMegabytes();
    QElapsedTimer timer;
    timer.start();
    // click() runs the connected handler before it returns, so the timer spans the whole import.
    window.按钮_导入->click();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (message != kImportDoneMessage) {
        std::fprintf(stderr, "csv-import-bench: \"%s\"\n", qPrintable(message));
        return 1;
    }
    // The parent splits this line at its spaces, so the order and number of figures must match
    // what main() reads.
    std::printf("%.1f %.1f %.1f %d\n", ms, before, peakMegabytes(), window.rosterCount());
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // A child started by the loop below goes this way, before the QCoreApplication is made,
    // because runOnce() builds its own QApplication and a process may hold only one.
    if (argc >= 4 && qstrcmp(argv[1], "run") == 0)
        return runOnce(argc, argv);

    QCoreApplication app(argc, argv);
    const int people = argc >= 2 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    // Zero, a negative number or text that is no number gives one round, so the medians have a
    // value to work on.
    const int rounds = argc >= 3 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("人员名单.csv"));
    if (!dir.isValid() || !writeCsv(csv, people)) {
        std::fprintf(stderr, "csv-import-bench: cannot write the CSV file\n");
        return 1;
    }
    // Set before the first child starts, since the children inherit it; a platform chosen by the
    // caller stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<double> times, peaks, bases;
    for (int i = 0; i < rounds; ++i) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("run"), dir.filePath(QStringLiteral("值班人员.db")), csv});
        // Each round gets up to ten minutes (600,000 ms).
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            std::fprintf(stderr, "csv-import-bench: the import failed\n");
            return 1;
        }
        const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
        // The listed count must equal the number of people written, so a partial import is not
        // timed as a full one.
        if (figures.size() != 4 || figures[3].toInt() != people) {
            std::fprintf(stderr, "csv-import-bench: unexpected result\n");
            return 1;
        }
        times.push_back(figures[0].toDouble());
        bases.push_back(figures[1].toDouble());
        peaks.push_back(figures[2].toDouble());
    }
    std::printf("CSV import of %d people, %d runs (%s)\n", people, rounds, qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  click to list refreshed          %9.1f ms (median)\n", median(times));
    std::printf("  peak memory before the click     %9.1f MB\n", median(bases));
    // The goal is only printed; missing it leaves the exit code 0.
    std::printf("  peak memory of the import        %9.1f MB (median; goal: under 400)\n", median(peaks));
    return 0;
}

// A roster of 100,000 people: the program's start to the first paint of its
// window, and an add (one person stored as the add dialog stores it, then
// the list read again and repainted), with the process's peak memory. Each
// round is a fresh process, timed from its start to the first paint; it
// then adds kAdds people one by one, timing each. Prints the medians.
//
//   large-roster-bench [ROUNDS]

#include "app/EarlyRosterOpen.h"
#include "app/MainWindow.h"
#include "app/ProgramStart.h"
#include "app/RosterLocation.h"
#include "bench/FillRoster.h"
#include "bench/Median.h"
#include "keyring/DatabasePassword.h"
#include "roster/AppendPerson.h"
#include "roster/NewRosterFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPeople = 100000;
constexpr int kAdds = 5;

QString rosterPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/large-roster/") + kRosterFileName;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Shows the window on the large roster, says "shown" at its first paint,
// then adds and says how long each add took, and the peak memory.
class Child : public QObject {
public:
    explicit Child(MainWindow& window) : window_(window) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, qApp, [this] { afterFirstPaint(); });
        }
        return false;
    }

private:
    void afterFirstPaint()
    {
        std::printf("shown\n");
        std::fflush(stdout);
        for (int i = 0; i < kAdds; ++i) {
            QElapsedTimer timer;
            timer.start();
            if (!appendPerson(window_.记录集_主, {QStringLiteral("新人%1").arg(i), kStaffPost, kMan}))
                std::exit(1);
            const double stored = double(timer.nsecsElapsed()) / 1e6;
            window_.refreshRoster();
            window_.repaint();
            const double all = double(timer.nsecsElapsed()) / 1e6;
            std::printf("add %.3f\nrefresh %.3f\n", all, all - stored);
        }
        std::printf("listed %d\npeak %ld\n", window_.rosterCount(), peakKilobytes());
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    MainWindow& window_;
    bool painted_ = false;
};

int runChild(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ProgramStart::prepareProcess();
    // A copy of the file for this round, so that every round starts on
    // 100,000 people.
    const QString copy = QDir::temp().filePath(QStringLiteral("large-roster-bench-%1.db").arg(getpid()));
    QFile::remove(copy);
    if (!QFile::copy(rosterPath(), copy))
        return 1;
    int rc = 1;
    {
        MainWindow window;
        Child child(window);
        app.installEventFilter(&child);
        if (window.onMainWindowCreated(*ProgramStart::startRosterOpen(copy))) {
            window.showCentred();
            rc = QApplication::exec();
        }
    }
    QFile::remove(copy);
    return rc;
}


} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], "child") == 0)
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    const int rounds = argc >= 2 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    if (!prepareNumberedRoster(rosterPath(), kPeople, DatabasePassword::defaultPassword())) {
        std::fprintf(stderr, "large-roster-bench: cannot prepare the roster file\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    std::vector<double> starts, adds, refreshes, peaks;
    for (int round = 0; round <= rounds; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("child")});
        if (!child.waitForReadyRead(120000)) {
            std::fprintf(stderr, "large-roster-bench: the window never showed\n");
            return 1;
        }
        const double started = double(timer.nsecsElapsed()) / 1e6;
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            std::fprintf(stderr, "large-roster-bench: a round failed\n");
            return 1;
        }
        if (round == 0)
            continue; // warms the page cache
        starts.push_back(started);
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("add "))
                adds.push_back(line.mid(4).toDouble());
            else if (line.startsWith("refresh "))
                refreshes.push_back(line.mid(8).toDouble());
            else if (line.startsWith("peak "))
                peaks.push_back(line.mid(5).toDouble() / 1024);
        }
    }
    std::printf("large roster, %d people, %d rounds (median):\n", kPeople, rounds);
    std::printf("  start to first paint  %8.1f ms\n", median(starts));
    std::printf("  add and list again    %8.1f ms  (worst %.1f ms)\n", median(adds),
                *std::max_element(adds.begin(), adds.end()));
    std::printf("  of it, list again     %8.1f ms\n", median(refreshes));
    std::printf("  peak memory           %8.1f MB\n", median(peaks));
    return 0;
}

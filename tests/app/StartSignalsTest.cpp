// Termination signals during the start, in a process of their own (this
// test started again as a probe): a start held in a wait that no event loop
// runs (as a blocking call of Qt's own on the session bus is) ends at once
// with code 0; a start whose event loop runs ends through it, as the window's
// close does; once the start is over, a signal waits for the event loop.

#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

// What the probe exits with when the signal did not cut its wait short, and
// when its event loop ended (so that the test tells those ends from an end
// at once, which gives 0).
constexpr int kWaitedOut = 3;
constexpr int kLoopEnded = 5;
constexpr int kBlockSeconds = 30;

void sayReady()
{
    std::puts("ready");
    std::fflush(stdout);
}

int runProbe(int argc, char* argv[], const char* mode)
{
    if (std::strcmp(mode, "loop-blocked") == 0) {
        // As a program started by one that left the signals blocked: the
        // mask is inherited.
        sigset_t termination;
        sigemptyset(&termination);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&termination, signal);
        ::sigprocmask(SIG_BLOCK, &termination, nullptr);
        mode = "loop";
    }
    // Started under nohup: SIGHUP ignored from the start, and waited out
    // shortly, so that the test sees the wait's end.
    const bool nohup = std::strcmp(mode, "loop-nohup") == 0;
    if (nohup) {
        ::signal(SIGHUP, SIG_IGN);
        mode = "loop";
    }
    if (std::strcmp(mode, "loop") == 0) {
        QCoreApplication app(argc, argv);
        TerminationSignals::catchSignals();
        TerminationSignals::setStarting(true);
        TerminationSignals::endProgramOnTermination();
        QTimer::singleShot(0, [] { sayReady(); });
        QTimer::singleShot(nohup ? 2000 : kBlockSeconds * 1000, [] { QCoreApplication::exit(kWaitedOut); });
        return QCoreApplication::exec() == 0 ? kLoopEnded : kWaitedOut;
    }
    // Blocked without an event loop, during the start or after it.
    TerminationSignals::catchSignals();
    TerminationSignals::setStarting(std::strcmp(mode, "blocked-start") == 0);
    sayReady();
    const bool afterTheStart = std::strcmp(mode, "blocked-after-start") == 0;
    // After the start the wait is short, so that the test sees its end.
    for (unsigned left = afterTheStart ? 2 : kBlockSeconds; left > 0;)
        left = ::sleep(left);
    return kWaitedOut;
}

} // namespace

class StartSignalsTest : public QObject {
    Q_OBJECT

private slots:
    void probeEnds_data();
    void probeEnds();
};

void StartSignalsTest::probeEnds_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("exitCode");
    for (const auto& [name, signal] : {std::pair{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}})
        QTest::addRow("start held, %s", name) << "blocked-start" << signal << 0;
    QTest::newRow("start in its event loop") << "loop" << int(SIGTERM) << kLoopEnded;
    QTest::newRow("start in its event loop, the signals blocked by its starter")
        << "loop-blocked" << int(SIGTERM) << kLoopEnded;
    QTest::newRow("after the start, held") << "blocked-after-start" << int(SIGTERM) << kWaitedOut;
    QTest::newRow("started under nohup, SIGHUP") << "loop-nohup" << int(SIGHUP) << kWaitedOut;
    QTest::newRow("started under nohup, SIGTERM") << "loop-nohup" << int(SIGTERM) << kLoopEnded;
}

void StartSignalsTest::probeEnds()
{
    QFETCH(QString, mode);
    QFETCH(int, signal);
    QFETCH(int, exitCode);
    QProcess probe;
    probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--probe"), mode});
    QVERIFY(probe.waitForReadyRead(30000));
    QCOMPARE(probe.readLine().trimmed(), QByteArray("ready"));
    QCOMPARE(::kill(pid_t(probe.processId()), signal), 0);
    // Far below the probe's own wait: a bound that tells an end from a hang.
    QVERIFY(probe.waitForFinished(20000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), exitCode);
}

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--probe") == 0)
        return runProbe(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    StartSignalsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartSignalsTest.moc"

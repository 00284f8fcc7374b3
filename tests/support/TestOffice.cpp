#include "tests/support/TestOffice.h"

#include "office/OfficeModule.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

#include <sys/types.h>

TestOffice::TestOffice(const QString& program, int startTimeoutMs)
    : office_(OfficeModule::api())
{
    if (!office_)
        return;
    const QByteArray programPath = program.toUtf8();
    const QByteArray profilePath = profile_.path().toUtf8();
    const DutyOfficeStartSettings settings{program.isEmpty() ? nullptr : programPath.constData(),
                                           profilePath.constData(), startTimeoutMs};
    office_->setStartSettings(&settings);
}

TestOffice::~TestOffice()
{
    if (!office_)
        return;
    // A stopped office would never answer the request to end.
    resume();
    office_->endStartedOffice(1, 10000);
    office_->setStartSettings(nullptr);
    endWhatIsLeft();
}

QString TestOffice::errorString()
{
    return OfficeModule::errorString();
}

namespace {

QList<int> processIds()
{
    QList<int> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (number && pid > 1)
            pids.append(pid);
    }
    return pids;
}

// "pid (name) state ppid ...": the name may hold blanks. Empty once the
// process is gone.
QList<QByteArray> statusAfterName(const QString& statPath)
{
    QFile stat(statPath);
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : line.mid(close + 2).split(' ');
}

} // namespace

bool TestOffice::hasEnded(int pid)
{
    const QList<QByteArray> status = statusAfterName(QStringLiteral("/proc/%1/stat").arg(pid));
    return status.isEmpty() || status[0] == "Z" || status[0] == "X";
}

namespace {

// Whether every thread of the process is in the stopped state: only then
// does none of them run again before it is continued.
bool allThreadsStopped(int pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return false; // gone: it cannot stand for a hung office
    for (const QString& tid : threads) {
        // A thread that has just ended has no state left to read.
        const QList<QByteArray> status = statusAfterName(tasks + u'/' + tid + QStringLiteral("/stat"));
        if (!status.isEmpty() && status[0] != "T" && status[0] != "t")
            return false;
    }
    return true;
}

} // namespace

QList<int> TestOffice::processes() const
{
    const int launcher = office_ ? office_->startedProcessId() : 0;
    const QList<int> all = processIds();
    // The launcher and every process below it, found by their parents...
    QList<int> found;
    if (launcher > 1)
        found.append(launcher);
    for (qsizetype i = 0; i < found.size(); ++i) {
        for (int pid : all) {
            if (found.contains(pid))
                continue;
            const QList<QByteArray> status = statusAfterName(QStringLiteral("/proc/%1/stat").arg(pid));
            if (status.size() > 1 && status[1].toInt() == found[i])
                found.append(pid);
        }
    }
    // ...and any process on this private profile that is not below it: an
    // office whose launcher ended without it is still this binary's.
    const QByteArray profileArgument = "-env:UserInstallation=" + QUrl::fromLocalFile(profile_.path()).toEncoded();
    for (int pid : all) {
        if (found.contains(pid))
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(profileArgument))
            found.append(pid);
    }
    return found;
}

void TestOffice::endWhatIsLeft() const
{
    // The module has had its bounded wait for the office to end. Anything
    // on this profile still running would hold the test's output open
    // (ctest waits until it closes) and use the profile about to be removed.
    QList<int> left = processes();
    left.removeIf(hasEnded);
    if (left.isEmpty())
        return;
    QStringList names;
    for (int pid : left)
        names << QString::number(pid);
    qWarning("The office left processes running; killing %s", qPrintable(names.join(u' ')));
    for (int pid : left) {
        kill(pid, SIGKILL);
        kill(pid, SIGCONT);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::all_of(left.cbegin(), left.cend(), hasEnded) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool TestOffice::signalAll(const QList<int>& pids, int signal) const
{
    bool all = !pids.isEmpty();
    for (int pid : pids)
        all = kill(pid, signal) == 0 && all;
    return all;
}

bool TestOffice::stop() const
{
    // SIGSTOP takes effect only when a thread of the process next gets to
    // run, which on a busy machine may be long after kill() returned; until
    // then the office still answers requests. So wait until every thread
    // of every process is stopped, and signal any process that came since.
    QList<int> stopped;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        const QList<int> pids = processes();
        QList<int> fresh;
        for (int pid : pids)
            if (!stopped.contains(pid))
                fresh.append(pid);
        if (pids.isEmpty() || (!fresh.isEmpty() && !signalAll(fresh, SIGSTOP)))
            return false;
        stopped += fresh;
        if (fresh.isEmpty() && std::all_of(pids.cbegin(), pids.cend(), allThreadsStopped))
            return true; // all stopped, so none can have started another since
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool TestOffice::resume() const
{
    return signalAll(processes(), SIGCONT);
}

long long TestOffice::blocksDoneOnceStill(std::chrono::milliseconds still, std::chrono::milliseconds bound) const
{
    if (!office_)
        return -1;
    const QDeadlineTimer end(bound);
    long long seen = office_->blocksDone();
    QDeadlineTimer quiet(still);
    while (!end.hasExpired()) {
        QTest::qWait(100);
        const long long now = office_->blocksDone();
        if (now != seen) {
            seen = now;
            quiet.setRemainingTime(still);
        } else if (quiet.hasExpired()) {
            return seen;
        }
    }
    return -1;
}

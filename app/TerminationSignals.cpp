#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may do almost nothing: it writes a byte that the event loop
// reads, the usual self-pipe, and one that wakes the start's watch.
int signalSocket[2] = {-1, -1};
int watchSocket[2] = {-1, -1};
volatile std::sig_atomic_t signalled = 0;
std::atomic<bool> taken{false};
std::atomic<bool> starting{false};

void onSignal(int signal)
{
    if (signalled) {
        // Asked twice: the program does not wait for its own end any more.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    signalled = 1;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[1], &byte, 1);
    [[maybe_unused]] const ssize_t woken = ::write(watchSocket[1], &byte, 1);
}

// Waits for the first signal, then gives the event loop its time to take
// it; during the start, a signal left untaken ends the process.
void watchTheStart()
{
    char byte = 0;
    while (::read(watchSocket[0], &byte, 1) < 0 && errno == EINTR) {
    }
    for (int waited = 0; waited < TerminationSignals::kTakeWithinMs && !taken; waited += 10)
        ::usleep(10000);
    if (!taken && starting)
        ::_exit(0);
}

}

void TerminationSignals::catchSignals()
{
    if (signalSocket[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSocket) != 0
        || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, watchSocket) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t termination;
    sigemptyset(&termination);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // Started under nohup, SIGHUP is ignored on purpose: the program is
        // to outlive its terminal, so it stays ignored.
        struct sigaction before {};
        if (signal == SIGHUP && sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
        sigaddset(&termination, signal);
    }
    // The program that started this one may have left them blocked, which
    // is inherited: they would never arrive. Before any thread is made, so
    // that every thread takes the mask.
    ::pthread_sigmask(SIG_UNBLOCK, &termination, nullptr);
    std::thread(watchTheStart).detach();
}

int TerminationSignals::arrivedFd()
{
    return signalSocket[0];
}

bool TerminationSignals::arrived()
{
    return signalled != 0;
}

void TerminationSignals::setStarting(bool isStarting)
{
    starting = isStarting;
}

void TerminationSignals::endProgramOnTermination()
{
    static bool connected = false;
    catchSignals();
    if (connected || signalSocket[0] < 0)
        return;
    connected = true;
    auto* notifier = new QSocketNotifier(signalSocket[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        taken = true;
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalSocket[0], &byte, 1);
        notifier->setEnabled(false);
        // Ends every event loop, a modal box's or a wait's too, and so the
        // main loop, whose end ends what the program started; the main loop
        // once it runs, should it not run yet (a signal during the start).
        QCoreApplication::exit(0);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
}

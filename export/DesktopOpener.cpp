#include "export/DesktopOpener.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace {

// Where the kernel cannot hand out a descriptor for the process.
constexpr int kPollIntervalMs = 200;

// A descriptor that becomes readable when the process ends, or -1. (By
// the system call: Debian 12's header of the wrapper is not usable from C++.)
int processDescriptor(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

// Spawn attributes and file actions, destroyed with their scope.
struct SpawnSetup {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    SpawnSetup()
    {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

} // namespace

std::unique_ptr<DesktopOpener> DesktopOpener::start(const QString& program, const QStringList& arguments)
{
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    // The program blocks or ignores termination signals on some threads;
    // what the opener starts must not inherit that.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ) != 0)
        return nullptr;
    return std::unique_ptr<DesktopOpener>(new DesktopOpener(pid));
}

DesktopOpener::DesktopOpener(int pid)
    : pid_(pid)
    , pidfd_(processDescriptor(pid_t(pid)))
{
    if (pidfd_ >= 0) {
        // Readable once the process has ended.
        notifier_ = std::make_unique<QSocketNotifier>(pidfd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { check(); });
    } else {
        poll_ = std::make_unique<QTimer>();
        QObject::connect(poll_.get(), &QTimer::timeout, this, [this] { check(); });
        poll_->start(kPollIntervalMs);
    }
    // It may have failed at once.
    check();
}

DesktopOpener::~DesktopOpener()
{
    notifier_.reset();
    if (pidfd_ >= 0)
        ::close(pidfd_);
}

void DesktopOpener::check()
{
    if (ended_)
        return;
    int status = 0;
    if (::waitpid(pid_t(pid_), &status, WNOHANG) != pid_t(pid_))
        return;
    ended_ = true;
    succeeded_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (notifier_)
        notifier_->setEnabled(false);
    if (poll_)
        poll_->stop();
    if (onEnded_)
        onEnded_();
}

void DesktopOpener::leaveRunning(std::unique_ptr<DesktopOpener> opener)
{
    if (!opener || opener->hasEnded())
        return;
    DesktopOpener* left = opener.release();
    // Kept until it ends; at the program's end it goes with the application,
    // the process left running.
    left->setParent(QCoreApplication::instance());
    left->setOnEnded([left] { left->deleteLater(); });
}

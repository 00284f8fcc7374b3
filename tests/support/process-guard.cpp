// Runs one test and fails it when any process it started outlives it:
//   process-guard COMMAND [ARGUMENT...]
// The guard makes itself the child subreaper of everything below it, so a
// process the test left behind (detached, double-forked, in a session of
// its own) comes to the guard once its parents are gone. When the test has
// ended, whatever of that is still running a short while later is listed,
// killed, and the test fails. Without this, a left process that holds the
// test's output open keeps CTest waiting for it, long after the test.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A test that signalled its processes at its very end (a script's cleanup
// that kills without waiting) may leave them in their last moments, longer
// on a loaded machine; they get this long to go before they count.
constexpr auto kGrace = 5s;
// How long the left processes may take to die once killed.
constexpr auto kKillBound = 10s;

volatile sig_atomic_t testPid = 0;

void forwardSignal(int signal)
{
    if (testPid > 0)
        ::kill(pid_t(testPid), signal);
}

struct ProcessInfo {
    pid_t pid;
    pid_t parent;
    char state;
};

// Every process of the machine with its parent, from /proc.
std::vector<ProcessInfo> allProcesses()
{
    std::vector<ProcessInfo> result;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return result;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // The name in parentheses may hold anything, blanks and ')' too.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        char state = '?';
        long parent = 0;
        if (rest >> state >> parent)
            result.push_back({pid_t(pid), pid_t(parent), state});
    }
    ::closedir(proc);
    return result;
}

// The processes below this one that still run (zombies are dead: they are
// collected here), the nearest first.
std::vector<pid_t> livingDescendants()
{
    const std::vector<ProcessInfo> processes = allProcesses();
    std::multimap<pid_t, const ProcessInfo*> children;
    for (const ProcessInfo& p : processes)
        children.emplace(p.parent, &p);
    std::vector<pid_t> result;
    std::vector<pid_t> parents{::getpid()};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        const auto [from, to] = children.equal_range(parent);
        for (auto it = from; it != to; ++it) {
            parents.push_back(it->second->pid);
            if (it->second->state != 'Z' && it->second->state != 'X')
                result.push_back(it->second->pid);
        }
    }
    return result;
}

// Collects the children that have ended; whether any child is left. The
// guard's children tell for sure what a look at /proc may miss (a process
// passed on to the guard, or one just forked, while /proc is read): all
// that the test left comes here, so none is left once the guard has no
// child at all.
bool collectZombies()
{
    for (;;) {
        const pid_t ended = ::waitpid(-1, nullptr, WNOHANG);
        if (ended > 0)
            continue;
        return !(ended < 0 && errno == ECHILD);
    }
}

std::string commandLine(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    std::replace(text.begin(), text.end(), '\0', ' ');
    if (text.size() > 300)
        text = text.substr(0, 300) + "...";
    return text.empty() ? "(no command line)" : text;
}

pid_t parentOf(pid_t pid)
{
    for (const ProcessInfo& p : allProcesses())
        if (p.pid == pid)
            return p.parent;
    return 0;
}

// Waits for the descendants to end by themselves, up to bound; what still
// runs then.
std::vector<pid_t> leftAfter(std::chrono::steady_clock::duration bound)
{
    const auto until = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (!collectZombies())
            return {};
        // Empty only while /proc missed what is there: looked at again, for
        // a while.
        if (const auto now = std::chrono::steady_clock::now(); now >= until) {
            std::vector<pid_t> left = livingDescendants();
            if (!left.empty() || now >= until + kKillBound)
                return left;
        }
        std::this_thread::sleep_for(20ms);
    }
}

// Kills everything below this process, again and again while more comes
// up (a killed process's children come here), for up to kKillBound.
bool killEverythingLeft()
{
    const auto until = std::chrono::steady_clock::now() + kKillBound;
    for (;;) {
        if (!collectZombies())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        for (const pid_t pid : livingDescendants())
            ::kill(pid, SIGKILL);
        std::this_thread::sleep_for(20ms);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: process-guard COMMAND [ARGUMENT...]\n");
        return 2;
    }
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::fprintf(stderr, "process-guard: cannot become a subreaper: %s\n", std::strerror(errno));
        return 2;
    }

    // CTest's interrupt or end reaches the test, which then ends as it would.
    struct sigaction forward = {};
    forward.sa_handler = forwardSignal;
    sigemptyset(&forward.sa_mask);
    forward.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        ::sigaction(signal, &forward, nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        std::fprintf(stderr, "process-guard: cannot start the test: %s\n", std::strerror(errno));
        return 2;
    }
    if (pid == 0) {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
            ::signal(signal, SIG_DFL);
        ::execvp(argv[1], argv + 1);
        std::fprintf(stderr, "process-guard: cannot run %s: %s\n", argv[1], std::strerror(errno));
        ::_exit(127);
    }
    testPid = pid;

    // Processes left by the test come here while it still runs; they are
    // collected as they end, and the test's own end is the one waited for.
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(-1, &status, 0);
        if (ended == pid)
            break;
        if (ended < 0 && errno != EINTR) {
            std::fprintf(stderr, "process-guard: lost the test: %s\n", std::strerror(errno));
            return 2;
        }
    }
    testPid = 0;

    const std::vector<pid_t> left = leftAfter(kGrace);
    bool outlived = false;
    if (!left.empty()) {
        outlived = true;
        std::fprintf(stderr, "FAIL: %zu process%s outlived the test (killed now):\n", left.size(),
                     left.size() == 1 ? "" : "es");
        for (const pid_t p : left)
            std::fprintf(stderr, "  %d (parent %d): %s\n", int(p), int(parentOf(p)), commandLine(p).c_str());
        std::fflush(stderr);
        if (!killEverythingLeft())
            std::fprintf(stderr, "process-guard: some of them did not end when killed\n");
    }

    if (WIFSIGNALED(status)) {
        // Ended as the test ended, so that CTest reports the same.
        std::signal(WTERMSIG(status), SIG_DFL);
        ::raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    return code != 0 ? code : outlived ? 1 : 0;
}

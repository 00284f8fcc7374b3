/*
 * Opens one address entry as a non-blocking descriptor and moves bytes over it, with waits that
 * watch both a deadline and the stop descriptor. connectTo picks the way by the entry's kind; the
 * socket kinds end in connectSocket, while unixexec starts a program on one end of a socket pair.
 * send and receive then work alike on either, and go through waitFor when the descriptor is not
 * ready. fd_ and child_ hold what is open, and close() releases both, before each new connection
 * and on destruction. Host names are the exception to waitFor: resolve polls a background request
 * instead.
 */
#include "keyring/BusSocket.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Outcome = BusSocket::Outcome;

int millisecondsLeft(const QDeadlineTimer& deadline)
{
    // One wait lasts at most a minute, which also keeps the value within int. waitFor loops, so a
    // longer deadline is waited out in several polls.
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, 60000));
}

// Looks without waiting and reads nothing, so a stop stays visible to every later check.
bool isReadable(int fd)
{
    if (fd < 0)
        return false;
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

// Sleeps a little, or less where the deadline or the stop comes first.
Outcome pause(int ms, const QDeadlineTimer& deadline, int stopFd)
{
    // Without a stop descriptor poll gets no entries and is a plain sleep. Connected as the result
    // only means that the caller may go on.
    pollfd entry{stopFd, POLLIN, 0};
    ::poll(&entry, stopFd >= 0 ? 1 : 0, std::min(ms, millisecondsLeft(deadline)));
    if (isReadable(stopFd))
        return Outcome::Stopped;
    return deadline.hasExpired() ? Outcome::TimedOut : Outcome::Connected;
}

// A name resolved on glibc's resolver thread, so that a DNS server that does
// not answer holds nothing beyond the deadline. The request lives on the
// heap: one that cannot be cancelled is left to the resolver, which still
// writes into it.
struct Resolution {
    // The request points into host, port and hints, so these must live, unmoved, as long as the
    // resolver may use them.
    QByteArray host;
    QByteArray port;
    addrinfo hints{};
    gaicb request{};
};

// Frees the resolved list on whichever path connectTcp returns.
struct AddressList {
    addrinfo* head = nullptr;
    ~AddressList()
    {
        if (head)
            ::freeaddrinfo(head);
    }
};

// Takes over the request after a stop or timeout. It may have finished just before the cancelling,
// in which case its result list is freed here, as nobody else has it.
void giveUp(Resolution* resolution)
{
    const int cancelled = ::gai_cancel(&resolution->request);
    if (cancelled == EAI_NOTCANCELED)
        return; // still the resolver's
    if (cancelled == EAI_ALLDONE && resolution->request.ar_result)
        ::freeaddrinfo(resolution->request.ar_result);
    delete resolution;
}

Outcome resolve(const QByteArray& host, const QByteArray& port, int family, const QDeadlineTimer& deadline,
                int stopFd, AddressList& into)
{
    auto* resolution = new Resolution{host, port, {}, {}};
    resolution->hints.ai_family = family;
    resolution->hints.ai_socktype = SOCK_STREAM;
    resolution->hints.ai_flags = AI_ADDRCONFIG;
    resolution->request.ar_name = resolution->host.constData();
    resolution->request.ar_service = resolution->port.constData();
    resolution->request.ar_request = &resolution->hints;
    gaicb* list[1] = {&resolution->request};
    // GAI_NOWAIT only queues the look-up. If even that fails, the resolver holds nothing and the
    // request can be deleted.
    if (::getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr) != 0) {
        delete resolution;
        return Outcome::Failed;
    }
    while (::gai_error(&resolution->request) == EAI_INPROGRESS) {
        if (isReadable(stopFd)) {
            giveUp(resolution);
            return Outcome::Stopped;
        }
        if (deadline.hasExpired()) {
            giveUp(resolution);
            return Outcome::TimedOut;
        }
        // gai_suspend cannot watch the stop descriptor, so the wait goes in slices of at most 50
        // ms, and a stop is noticed about that soon. A slice also stays well below the one second
        // that the nanosecond field can hold.
        const int slice = std::min(50, millisecondsLeft(deadline));
        const timespec wait{0, long(slice) * 1000000L};
        ::gai_suspend(list, 1, &wait);
    }
    // The list passes to the caller's AddressList; deleting the request does not free it.
    const bool found = ::gai_error(&resolution->request) == 0;
    into.head = found ? resolution->request.ar_result : nullptr;
    delete resolution;
    return found ? Outcome::Connected : Outcome::Failed;
}

// What libdbus sends first on a nonce-tcp connection: the file's bytes.
std::optional<QByteArray> nonceOf(const QByteArray& fileName)
{
    QFile file(QFile::decodeName(fileName));
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 16 bytes are taken, however long the file is.
    const QByteArray nonce = file.read(16);
    if (nonce.isEmpty())
        return std::nullopt;
    return nonce;
}

}

BusSocket::~BusSocket()
{
    close();
}

void BusSocket::close()
{
    // The program first, so that it never meets its connection closed.
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        // Reaps the killed program so that no zombie stays; a signal during the wait only repeats
        // it.
        while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    child_ = -1;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

BusSocket::Outcome BusSocket::connectTo(const BusAddressEntry& entry, const QDeadlineTimer& deadline)
{
    // Drops an earlier connection first, so one object can be used for several entries in turn.
    close();
    if (isReadable(stopFd_))
        return Outcome::Stopped;
    if (entry.kind == "unix")
        return connectUnix(entry, deadline);
    if (entry.kind == "tcp")
        return connectTcp(entry, false, deadline);
    if (entry.kind == "nonce-tcp")
        return connectTcp(entry, true, deadline);
    if (entry.kind == "unixexec")
        return spawn(entry);
    if (entry.kind == "autolaunch")
        return Outcome::Unchecked;
    // launchd, systemd (a server's), or unknown: libdbus cannot use it.
    return Outcome::Failed;
}

BusSocket::Outcome BusSocket::waitFor(short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd entries[2] = {{fd_, events, 0}, {stopFd_, POLLIN, 0}};
        const int ready = ::poll(entries, stopFd_ >= 0 ? 2 : 1, millisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue; // a signal: the stop descriptor says whether it ends the wait
        if (ready < 0)
            return Outcome::Failed;
        // Checked before the socket, so a stop wins even when data is ready too.
        if (stopFd_ >= 0 && entries[1].revents)
            return Outcome::Stopped;
        if (ready == 0) {
            if (deadline.hasExpired())
                return Outcome::TimedOut;
            continue; // woken a little early
        }
        return Outcome::Connected; // readable, writable, or closed: the call that follows tells
    }
}

BusSocket::Outcome BusSocket::connectSocket(int fd, const void* address, unsigned length,
                                            const QDeadlineTimer& deadline)
{
    // Owned from here on, so close() releases the descriptor even when connecting fails.
    fd_ = fd;
    if (fd_ < 0)
        return Outcome::Failed;
    for (;;) {
        if (::connect(fd_, static_cast<const sockaddr*>(address), socklen_t(length)) == 0)
            return Outcome::Connected;
        // An interrupted connect goes on in the background just like one in progress, so both wait
        // for the socket to become writable rather than call connect again.
        if (errno == EINPROGRESS || errno == EINTR) {
            const Outcome waited = waitFor(POLLOUT, deadline);
            if (waited != Outcome::Connected)
                return waited;
            // A failed attempt makes the socket writable too; only SO_ERROR tells the two apart.
            int error = 0;
            socklen_t size = sizeof error;
            ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size);
            return error == 0 ? Outcome::Connected : Outcome::Failed;
        }
        // A full backlog: a listener that takes nothing from it.
        if (errno == EAGAIN) {
            // No connection is under way that poll could report on, so the attempt is simply
            // repeated every 10 ms.
            const Outcome paused = pause(10, deadline, stopFd_);
            if (paused != Outcome::Connected)
                return paused;
            continue;
        }
        return Outcome::Failed;
    }
}

BusSocket::Outcome BusSocket::connectUnix(const BusAddressEntry& entry, const QDeadlineTimer& deadline)
{
    // A client names exactly one socket. Of a server's keys, libdbus
    // refuses tmpdir and reads past dir and runtime.
    const bool abstract = entry.has("abstract");
    // Equal means that both keys are given or neither is.
    if (abstract == entry.has("path") || entry.has("tmpdir"))
        return Outcome::Failed;
    const QByteArray name = entry.value(abstract ? "abstract" : "path");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0; // an abstract name begins with a zero byte
    // The >= leaves one byte spare, which a path needs for its closing zero. With Linux's 108-byte
    // sun_path, a path may have 107 bytes and an abstract name 106.
    if (name.isEmpty() || offset + std::size_t(name.size()) >= sizeof address.sun_path)
        return Outcome::Failed;
    std::memcpy(address.sun_path + offset, name.constData(), std::size_t(name.size()));
    // The length marks where an abstract name ends, and any zero counted after it would become
    // part of the name. With sun_path at offset 2, the path "/run/bus" gives 2 + 0 + 8 + 1 = 11,
    // and the abstract name "abc" gives 2 + 1 + 3 = 6.
    const auto length = unsigned(offsetof(sockaddr_un, sun_path) + offset + std::size_t(name.size()) + (abstract ? 0 : 1));
    return connectSocket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0), &address, length, deadline);
}

BusSocket::Outcome BusSocket::connectTcp(const BusAddressEntry& entry, bool withNonce, const QDeadlineTimer& deadline)
{
    const QByteArray host = entry.has("host") ? entry.value("host") : QByteArray("localhost");
    const QByteArray port = entry.value("port");
    const QByteArray familyName = entry.value("family");
    int family = AF_UNSPEC;
    if (familyName == "ipv4")
        family = AF_INET;
    else if (familyName == "ipv6")
        family = AF_INET6;
    else if (!familyName.isEmpty())
        return Outcome::Failed;
    if (port.isEmpty())
        return Outcome::Failed;
    std::optional<QByteArray> nonce;
    // Read before connecting, so an unreadable nonce file fails the entry without any network
    // traffic.
    if (withNonce && !(nonce = nonceOf(entry.value("noncefile"))))
        return Outcome::Failed;

    AddressList addresses;
    const Outcome resolved = resolve(host, port, family, deadline, stopFd_, addresses);
    if (resolved != Outcome::Connected)
        return resolved;
    // As libdbus does: the first of the host's addresses that connects.
    Outcome connected = Outcome::Failed;
    // Only Failed moves on to the next address; a timeout or a stop ends the loop, since it would
    // hold for the others too.
    for (const addrinfo* at = addresses.head; at && connected == Outcome::Failed; at = at->ai_next) {
        // connectSocket overwrites fd_, so the previous attempt's socket must be closed first or
        // it would leak.
        close();
        connected = connectSocket(::socket(at->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0),
                                  at->ai_addr, unsigned(at->ai_addrlen), deadline);
    }
    if (connected != Outcome::Connected || !nonce)
        return connected;
    // Has to go out before any authentication, so it is sent here and not left to the caller.
    return send(*nonce, deadline);
}

BusSocket::Outcome BusSocket::spawn(const BusAddressEntry& entry)
{
    const QByteArray path = entry.value("path");
    if (path.isEmpty())
        return Outcome::Failed;
    // argv0 defaults to the path; argv1, argv2, … until the first one missing.
    std::vector<QByteArray> arguments{entry.has("argv0") ? entry.value("argv0") : path};
    for (int i = 1; entry.has("argv" + QByteArray::number(i)); ++i)
        arguments.push_back(entry.value("argv" + QByteArray::number(i)));
    std::vector<char*> argv;
    // These point into the strings of arguments, which must not change until the program has been
    // started.
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pair[2];
    // Close-on-exec keeps the original descriptors out of the program; the copies made by dup2
    // lack the flag and survive. Our copy of pair[1] is closed after the start, so the program's
    // exit shows up as the end of the stream. Only pair[0] is made non-blocking later, as the
    // program may expect ordinary blocking input and output.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return Outcome::Failed;
    // The program talks on its standard input and output, as under libdbus.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
    pid_t child = -1;
    // Unlike a plain posix_spawn, this searches PATH when the path holds no slash.
    const int spawned = ::posix_spawnp(&child, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (spawned != 0) {
        ::close(pair[0]);
        return Outcome::Failed;
    }
    fd_ = pair[0];
    child_ = child;
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    // Says only that the program was started; whether it talks D-Bus shows in its first answer.
    return Outcome::Connected;
}

BusSocket::Outcome BusSocket::send(const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed other end into an error return, where SIGPIPE would by
        // default end the whole process. The call may take only part of the bytes, hence the
        // running offset.
        const ssize_t n = ::send(fd_, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            const Outcome waited = waitFor(POLLOUT, deadline);
            if (waited != Outcome::Connected)
                return waited;
        } else {
            return Outcome::Failed;
        }
    }
    return Outcome::Connected;
}

// Returns after one chunk of up to 4096 bytes, which may hold part of a message or several, so
// callers collect in a buffer and call again.
BusSocket::Outcome BusSocket::receive(QByteArray& into, const QDeadlineTimer& deadline)
{
    for (;;) {
        const Outcome waited = waitFor(POLLIN, deadline);
        if (waited != Outcome::Connected)
            return waited;
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            into.append(buffer, n);
            return Outcome::Connected;
        }
        // Zero means that the other end closed. EAGAIN after a successful poll is no failure: the
        // loop waits again.
        if (n == 0 || (errno != EINTR && errno != EAGAIN))
            return Outcome::Failed;
    }
}

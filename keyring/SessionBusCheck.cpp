/*
 * Finds out within one time bound whether the session bus talks, using a plain non-blocking socket
 * and no D-Bus library. keepOnlyAnsweringBus() takes the address from sessionBusAddress(), lets
 * check() try its entries in order and, on a Silent verdict, rewrites the environment variable.
 * For the first entry that connects, exchange() sends the authentication line and then Hello. One
 * QDeadlineTimer is handed down through every wait, so the steps share the bound and do not each
 * get their own.
 */
#include "keyring/SessionBusCheck.h"

#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using SessionBusCheck::Verdict;

// One unix-socket address of the list; nullopt for any other kind.
struct SocketAddress {
    // Zeroed, which supplies both the leading zero of an abstract name and the terminator of a
    // path.
    sockaddr_un address{};
    socklen_t length = 0;
};

QByteArray unescaped(const QByteArray& value)
{
    return QByteArray::fromPercentEncoding(value);
}

// Takes the first non-empty path or abstract value and skips other keys such as guid. A unix entry
// with neither, or with a name too long for sun_path, gives nullopt, which check() reports as
// Unchecked.
std::optional<SocketAddress> socketAddressOf(const QByteArray& entry)
{
    const qsizetype colon = entry.indexOf(':');
    if (colon < 0 || entry.left(colon) != "unix")
        return std::nullopt;
    // Splitting comes before unescaping, so a comma written as %2C stays part of its value.
    for (const QByteArray& pair : entry.mid(colon + 1).split(',')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = pair.left(equals);
        const QByteArray value = unescaped(pair.mid(equals + 1));
        const bool abstract = key == "abstract";
        if ((key != "path" && !abstract) || value.isEmpty())
            continue;
        SocketAddress socket;
        socket.address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0; // an abstract name begins with a zero byte
        if (offset + std::size_t(value.size()) >= sizeof socket.address.sun_path)
            return std::nullopt;
        std::memcpy(socket.address.sun_path + offset, value.constData(), std::size_t(value.size()));
        // The length of a path counts its terminator, while an abstract name is delimited by the
        // length alone. On Linux, where sun_path starts at 2, the path /run/user/1000/bus gives 2
        // + 0 + 18 + 1 = 21.
        socket.length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + std::size_t(value.size()) + (abstract ? 0 : 1));
        return socket;
    }
    return std::nullopt;
}

// Owns one descriptor and closes it on leaving scope, so each address tried gets a fresh socket.
// Non-blocking mode leaves the waiting to poll() and its deadline. If socket() fails, fd() is
// negative and connectWithin() answers Refused.
class Socket {
public:
    Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        // The remaining time is read afresh on each turn, so signals interrupting poll() do not
        // stretch the bound. An error or hang-up also counts as ready; the caller's next socket
        // call then reports it.
        const int ready = ::poll(&entry, 1, int(deadline.remainingTime()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

enum class Connected { Yes, Refused, TimedOut };

Connected connectWithin(const Socket& socket, const SocketAddress& to, const QDeadlineTimer& deadline)
{
    if (socket.fd() < 0)
        return Connected::Refused;
    for (;;) {
        if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&to.address), to.length) == 0)
            return Connected::Yes;
        if (errno == EINTR)
            continue;
        if (errno == EINPROGRESS) {
            if (!waitFor(socket.fd(), POLLOUT, deadline))
                return Connected::TimedOut;
            // Being writable only means that the attempt has ended; SO_ERROR tells whether it
            // succeeded.
            int error = 0;
            socklen_t size = sizeof error;
            ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size);
            return error == 0 ? Connected::Yes : Connected::Refused;
        }
        // A full backlog: a listener that takes nothing from it.
        if (errno == EAGAIN) {
            // There is no pending connection to poll for here, so connect() is repeated every 10
            // ms until the deadline, at most some 300 times in 3000 ms.
            if (deadline.hasExpired())
                return Connected::TimedOut;
            ::usleep(10000);
            continue;
        }
        return Connected::Refused;
    }
}

bool sendAll(int fd, const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the bus into an error, where SIGPIPE would end the process.
        const ssize_t n = ::send(fd, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Reads until `bytes` holds at least `count` bytes, or a line's end where
// count is 0. False on a timeout or a closed connection.
bool receive(int fd, QByteArray& bytes, qsizetype count, const QDeadlineTimer& deadline)
{
    const auto done = [&] { return count > 0 ? bytes.size() >= count : bytes.contains("\r\n"); };
    while (!done()) {
        if (!waitFor(fd, POLLIN, deadline))
            return false;
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
            bytes.append(buffer, n);
        else if (n == 0 || (errno != EINTR && errno != EAGAIN))
            return false;
    }
    return true;
}

void appendUint32(QByteArray& bytes, quint32 value)
{
    // Lowest byte first, to match the 'l' that opens the message: 109 becomes 6d 00 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xff));
}

void padTo(QByteArray& bytes, int alignment)
{
    // D-Bus aligns relative to the start of the message, so this works only on an array that
    // begins with it.
    while (bytes.size() % alignment)
        bytes.append('\0');
}

// org.freedesktop.DBus.Hello, serial 1, as every client's first message.
QByteArray helloMessage()
{
    // The explicit length is needed because the literal contains a zero byte, which would
    // otherwise end it.
    QByteArray message("l\x01\x00\x01", 4); // little endian, method call, no flags, version 1
    appendUint32(message, 0);              // no body
    appendUint32(message, 1);              // serial
    appendUint32(message, 0);              // header fields' length, set below
    // Appends one header field: its code, a one-letter type signature and a length-prefixed
    // string. Fields start on a multiple of 8, and the four bytes before the length keep that
    // aligned to 4.
    const auto field = [&](char code, char type, const QByteArray& value) {
        padTo(message, 8);
        message.append(code);
        message.append('\x01');
        message.append(type);
        message.append('\0');
        appendUint32(message, quint32(value.size()));
        message.append(value);
        message.append('\0');
    };
    // The codes are those of the D-Bus header: 1 path, 2 interface, 3 member, 6 destination.
    field(1, 'o', "/org/freedesktop/DBus");
    field(2, 's', "org.freedesktop.DBus");
    field(3, 's', "Hello");
    field(6, 's', "org.freedesktop.DBus");
    // Counts from the first field at byte 16 to the end of the last one, without the padding after
    // it. The four fields end at byte 125, so 109 is stored, and padding then brings the message
    // to 128 bytes.
    const quint32 fieldsLength = quint32(message.size() - 16);
    for (int i = 0; i < 4; ++i)
        message[12 + i] = char((fieldsLength >> (8 * i)) & 0xff);
    padTo(message, 8);
    return message;
}

Verdict exchange(const Socket& socket, const QDeadlineTimer& deadline)
{
    // EXTERNAL expects the decimal user id with its digits hex-encoded: 1000 becomes 31303030.
    const QByteArray uid = QByteArray::number(qulonglong(::getuid())).toHex();
    // The protocol wants a single zero byte ahead of the first authentication line.
    if (!sendAll(socket.fd(), QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n", deadline))
        return Verdict::Silent;
    QByteArray line;
    if (!receive(socket.fd(), line, 0, deadline))
        return Verdict::Silent;
    // Any answer means someone is there; only an accepted one leads on to
    // Hello (a bus refusing EXTERNAL is left to libdbus's other ways).
    if (!line.startsWith("OK "))
        return Verdict::Answers;
    if (!sendAll(socket.fd(), "BEGIN\r\n" + helloMessage(), deadline))
        return Verdict::Silent;
    QByteArray reply;
    // 16 bytes are the fixed part of a message header. The content is not looked at, so an error
    // reply counts as an answer too, while a connection closed early counts as Silent.
    return receive(socket.fd(), reply, 16, deadline) ? Verdict::Answers : Verdict::Silent;
}

}

QByteArray SessionBusCheck::sessionBusAddress()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    const QByteArray path = runtime + "/bus";
    struct stat info {};
    // A missing file, something other than a socket, or a socket of another user yields no
    // address, and the caller then reports Unchecked.
    if (::stat(path.constData(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::getuid())
        return {};
    // Escaping keeps a comma or semicolon in the path from being read as address syntax;
    // unescaped() reverses it.
    return "unix:path=" + QByteArray(path).toPercentEncoding("/");
}

SessionBusCheck::Verdict SessionBusCheck::check(const QByteArray& address, int boundMs)
{
    // One deadline for the whole list: time lost on one entry is missing for the next.
    const QDeadlineTimer deadline(boundMs);
    bool anyEntry = false;
    for (const QByteArray& entry : address.split(';')) {
        if (entry.isEmpty())
            continue;
        const std::optional<SocketAddress> to = socketAddressOf(entry);
        // libdbus tries the entries in order: one of a kind not checked here
        // may be the one it takes.
        if (!to)
            return Verdict::Unchecked;
        anyEntry = true;
        const Socket socket;
        switch (connectWithin(socket, *to, deadline)) {
        case Connected::Refused:
            // Only a refusal moves on to the next entry. A timeout ends the search as Silent, even
            // if a later entry might answer.
            continue;
        case Connected::TimedOut:
            return Verdict::Silent;
        case Connected::Yes:
            return exchange(socket, deadline);
        }
    }
    // Unreachable needs at least one entry that was tried and refused; an empty list, or one of
    // bare semicolons, is Unchecked.
    return anyEntry ? Verdict::Unreachable : Verdict::Unchecked;
}

SessionBusCheck::Verdict SessionBusCheck::keepOnlyAnsweringBus(int boundMs)
{
    const QByteArray address = sessionBusAddress();
    if (address.isEmpty())
        return Verdict::Unchecked;
    const Verdict verdict = check(address, boundMs);
    // Only connections opened after this read the new value, so the check has to run before
    // anything else uses the bus. With the other verdicts the environment stays as it was.
    if (verdict == Verdict::Silent)
        qputenv("DBUS_SESSION_BUS_ADDRESS", kNoBusAddress);
    return verdict;
}

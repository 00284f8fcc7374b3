#include "keyring/SessionBusCheck.h"

#include "keyring/BusAddress.h"
#include "keyring/BusSocket.h"

#include <QDeadlineTimer>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using SessionBusCheck::Verdict;
using Outcome = BusSocket::Outcome;

void appendUint32(QByteArray& bytes, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xff));
}

quint32 uint32At(const QByteArray& bytes, qsizetype at, bool littleEndian)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = quint32(quint8(bytes[at + (littleEndian ? i : 3 - i)]));
        value |= byte << (8 * i);
    }
    return value;
}

void padTo(QByteArray& bytes, int alignment)
{
    while (bytes.size() % alignment)
        bytes.append('\0');
}

// A method call to the bus itself, without arguments.
QByteArray callToTheBus(quint32 serial, const QByteArray& interface, const QByteArray& member)
{
    QByteArray message("l\x01\x00\x01", 4); // little endian, method call, no flags, version 1
    appendUint32(message, 0);              // no body
    appendUint32(message, serial);
    appendUint32(message, 0); // header fields' length, set below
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
    field(1, 'o', "/org/freedesktop/DBus");
    field(2, 's', interface);
    field(3, 's', member);
    field(6, 's', "org.freedesktop.DBus");
    const quint32 fieldsLength = quint32(message.size() - 16);
    for (int i = 0; i < 4; ++i)
        message[12 + i] = char((fieldsLength >> (8 * i)) & 0xff);
    padTo(message, 8);
    return message;
}

// The bus's side of the conversation, read within the answers' deadline,
// which runs from the moment the bus is reached: at once for a socket, at
// the first answer for a program started for it (its own start is the
// reaching, as a connection's handshake is).
class Answers {
public:
    Answers(BusSocket& socket, const QDeadlineTimer& whole, int answersMs)
        : socket_(socket), whole_(whole), answersMs_(answersMs),
          deadline_(socket.isProgram() ? whole : clockStarted()), clockRunning_(!socket.isProgram())
    {
    }

    Outcome send(const QByteArray& bytes) { return noted(socket_.send(bytes, deadline_)); }

    // Whether the bus closed the connection (rather than said something
    // that is no answer of a bus).
    bool hungUp() const { return hungUp_; }

    // A line of the authentication, without its CR LF. Failed where it is
    // no line a server sends.
    Outcome line(QByteArray& line)
    {
        qsizetype end;
        while ((end = buffer_.indexOf("\r\n")) < 0) {
            if (buffer_.size() > kLongestLine)
                return Outcome::Failed;
            if (const Outcome got = noted(socket_.receive(buffer_, deadline_)); got != Outcome::Connected)
                return got;
        }
        line = buffer_.left(end);
        buffer_.remove(0, end + 2);
        startClock();
        static const QByteArrayList kServerCommands{"OK", "REJECTED", "DATA", "ERROR", "AGREE_UNIX_FD"};
        const QByteArray command = line.left(line.indexOf(' '));
        return kServerCommands.contains(command) ? Outcome::Connected : Outcome::Failed;
    }

    // The next reply (a method's return or an error), past any signal the
    // bus sends meanwhile. Failed where the bytes are no D-Bus message.
    Outcome reply()
    {
        for (;;) {
            if (const Outcome got = fill(16); got != Outcome::Connected)
                return got;
            const char order = buffer_[0];
            if ((order != 'l' && order != 'B') || buffer_[3] != '\x01')
                return Outcome::Failed;
            const bool little = order == 'l';
            const quint64 fields = uint32At(buffer_, 12, little);
            const quint64 body = uint32At(buffer_, 4, little);
            const quint64 length = ((16 + fields + 7) / 8) * 8 + body;
            if (length > kLargestMessage)
                return Outcome::Failed;
            if (const Outcome got = fill(qsizetype(length)); got != Outcome::Connected)
                return got;
            const char type = buffer_[1];
            buffer_.remove(0, qsizetype(length));
            startClock();
            if (type == 2 || type == 3)
                return Outcome::Connected;
        }
    }

private:
    static constexpr qsizetype kLongestLine = 4096;
    static constexpr quint64 kLargestMessage = 1 << 20;

    Outcome fill(qsizetype count)
    {
        while (buffer_.size() < count)
            if (const Outcome got = noted(socket_.receive(buffer_, deadline_)); got != Outcome::Connected)
                return got;
        return Outcome::Connected;
    }

    QDeadlineTimer clockStarted() const { return QDeadlineTimer(std::min(whole_.remainingTime(), qint64(answersMs_))); }

    void startClock()
    {
        if (!clockRunning_)
            deadline_ = clockStarted();
        clockRunning_ = true;
    }

    Outcome noted(Outcome outcome)
    {
        hungUp_ = hungUp_ || outcome == Outcome::Failed;
        return outcome;
    }

    BusSocket& socket_;
    const QDeadlineTimer whole_;
    const int answersMs_;
    QDeadlineTimer deadline_;
    bool clockRunning_;
    QByteArray buffer_;
    bool hungUp_ = false;
};

// The three requests, one after the other as a client's start sends them:
// the EXTERNAL authentication, then Hello and a ping once accepted; where
// the bus refuses EXTERNAL (tcp has no credentials to pass), two requests
// for its list of mechanisms instead, which it answers as quickly. Leaves
// how many answers came before the outcome.
Outcome askThrice(Answers& answers, int& answered)
{
    answered = 0;
    const QByteArray uid = QByteArray::number(qulonglong(::getuid())).toHex();
    if (const Outcome sent = answers.send(QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n");
        sent != Outcome::Connected)
        return sent;
    QByteArray line;
    if (const Outcome got = answers.line(line); got != Outcome::Connected)
        return got;
    ++answered;
    if (line.startsWith("OK ")) {
        const QByteArray requests[2] = {"BEGIN\r\n" + callToTheBus(1, "org.freedesktop.DBus", "Hello"),
                                        callToTheBus(2, "org.freedesktop.DBus.Peer", "Ping")};
        for (const QByteArray& request : requests) {
            if (const Outcome sent = answers.send(request); sent != Outcome::Connected)
                return sent;
            if (const Outcome got = answers.reply(); got != Outcome::Connected)
                return got;
            ++answered;
        }
        return Outcome::Connected;
    }
    while (answered < 3) {
        if (const Outcome sent = answers.send("AUTH\r\n"); sent != Outcome::Connected)
            return sent;
        if (const Outcome got = answers.line(line); got != Outcome::Connected)
            return got;
        ++answered;
    }
    return Outcome::Connected;
}

Verdict exchange(BusSocket& socket, const QDeadlineTimer& whole, int answersMs)
{
    Answers answers(socket, whole, answersMs);
    int answered = 0;
    switch (askThrice(answers, answered)) {
    case Outcome::Connected:
        return Verdict::Answers;
    case Outcome::TimedOut:
        return answered > 0 ? Verdict::Slow : Verdict::Silent;
    case Outcome::Stopped:
        return Verdict::Stopped;
    case Outcome::Failed:
    case Outcome::Unchecked:
        break;
    }
    // It hung up (libdbus fails at once too), or what came is nothing a bus
    // says (libdbus would wait on it).
    return answers.hungUp() ? Verdict::Unreachable : Verdict::Silent;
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
    if (::stat(path.constData(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::getuid())
        return {};
    return "unix:path=" + QByteArray(path).toPercentEncoding("/");
}

SessionBusCheck::Verdict SessionBusCheck::check(const QByteArray& address, Bounds bounds, int stopFd)
{
    const QDeadlineTimer whole(bounds.wholeMs);
    const std::optional<QList<BusAddressEntry>> entries = parseBusAddress(address);
    if (!entries)
        return Verdict::Unreachable; // libdbus refuses such an address at once
    if (entries->isEmpty())
        return Verdict::Unchecked;
    for (const BusAddressEntry& entry : *entries) {
        BusSocket socket(stopFd);
        switch (socket.connectTo(entry, whole)) {
        case Outcome::Failed:
            continue; // libdbus goes on to the next entry
        case Outcome::TimedOut:
            return Verdict::Silent;
        case Outcome::Stopped:
            return Verdict::Stopped;
        case Outcome::Unchecked:
            return Verdict::Unchecked;
        case Outcome::Connected:
            return exchange(socket, whole, bounds.answersMs);
        }
    }
    return Verdict::Unreachable;
}

SessionBusCheck::Verdict SessionBusCheck::keepOnlyAnsweringBus(Bounds bounds, int stopFd)
{
    const QByteArray address = sessionBusAddress();
    if (address.isEmpty())
        return Verdict::Unchecked;
    const Verdict verdict = check(address, bounds, stopFd);
    if (verdict == Verdict::Silent || verdict == Verdict::Slow)
        qputenv("DBUS_SESSION_BUS_ADDRESS", kNoBusAddress);
    return verdict;
}

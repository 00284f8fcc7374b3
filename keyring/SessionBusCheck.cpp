#include "keyring/SessionBusCheck.h"

#include "keyring/BusAddress.h"
#include "keyring/BusMessage.h"
#include "keyring/BusSocket.h"

#include <QDeadlineTimer>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using SessionBusCheck::Result;
using SessionBusCheck::Verdict;
using Outcome = BusSocket::Outcome;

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
    Outcome reply(BusMessage::Message* message = nullptr)
    {
        for (;;) {
            qsizetype length;
            while ((length = BusMessage::lengthAtStart(buffer_)) == 0 || buffer_.size() < length)
                if (const Outcome got = noted(socket_.receive(buffer_, deadline_)); got != Outcome::Connected)
                    return got;
            if (length < 0)
                return Outcome::Failed;
            const BusMessage::Message read = BusMessage::read(buffer_);
            buffer_.remove(0, length);
            if (read.type == BusMessage::MethodReturn || read.type == BusMessage::Error) {
                startClock();
                if (message)
                    *message = read;
                return Outcome::Connected;
            }
        }
    }

    // From here on what is left of the whole bound, for another party's
    // answers than the bus's own.
    void allowTheRest() { deadline_ = whole_; }

    // Whether the bus closed the connection (rather than said something
    // that is no answer of a bus).
    bool hungUp() const { return hungUp_; }

private:
    static constexpr qsizetype kLongestLine = 4096;

    QDeadlineTimer clockStarted() const
    {
        return QDeadlineTimer(std::min(whole_.remainingTime(), qint64(answersMs_)));
    }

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
// how many answers came before the outcome, and whether the bus took the
// program in (so that it can be asked more).
Outcome askThrice(Answers& answers, int& answered, bool& registered)
{
    answered = 0;
    registered = false;
    const QByteArray uid = QByteArray::number(qulonglong(::getuid())).toHex();
    if (const Outcome sent = answers.send(QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n");
        sent != Outcome::Connected)
        return sent;
    QByteArray line;
    if (const Outcome got = answers.line(line); got != Outcome::Connected)
        return got;
    ++answered;
    if (line.startsWith("OK ")) {
        const QByteArray requests[2] = {"BEGIN\r\n" + BusMessage::callToTheBus(1, "org.freedesktop.DBus", "Hello"),
                                        BusMessage::callToTheBus(2, "org.freedesktop.DBus.Peer", "Ping")};
        for (const QByteArray& request : requests) {
            if (const Outcome sent = answers.send(request); sent != Outcome::Connected)
                return sent;
            if (const Outcome got = answers.reply(); got != Outcome::Connected)
                return got;
            ++answered;
        }
        registered = true;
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

// Qt's accessibility bridge asks the desktop's accessibility service
// (org.a11y.Bus), when it is on the bus, whether a screen reader runs, and
// waits for the answer as long as libdbus lets it (25 s, twice). The same
// question, within what is left of the whole bound (a service just started
// with the desktop may be slow to answer its first question, and a screen
// reader's user would lose it for nothing): true where the service is there
// and does not answer in time.
bool accessibilityHangs(Answers& answers)
{
    answers.allowTheRest();
    BusMessage::Message owned;
    if (answers.send(BusMessage::callToTheBus(3, "org.freedesktop.DBus", "NameHasOwner", {"org.a11y.Bus"}))
            != Outcome::Connected
        || answers.reply(&owned) != Outcome::Connected || !owned.firstBoolean().value_or(false))
        return false; // not there, or the bus is gone: Qt's bridge does not wait on it
    const QByteArray question = BusMessage::methodCall(4, "org.a11y.Bus", "/org/a11y/bus",
                                                       "org.freedesktop.DBus.Properties", "Get",
                                                       {"org.a11y.Status", "ScreenReaderEnabled"});
    const Outcome asked = answers.send(question);
    return (asked == Outcome::Connected ? answers.reply() : asked) == Outcome::TimedOut;
}

Result exchange(BusSocket& socket, const QDeadlineTimer& whole, int answersMs, bool askAccessibility)
{
    Answers answers(socket, whole, answersMs);
    int answered = 0;
    bool registered = false;
    switch (askThrice(answers, answered, registered)) {
    case Outcome::Connected:
        return {Verdict::Answers, askAccessibility && registered && accessibilityHangs(answers)};
    case Outcome::TimedOut:
        return {answered > 0 ? Verdict::Slow : Verdict::Silent};
    case Outcome::Stopped:
        return {Verdict::Stopped};
    case Outcome::Failed:
    case Outcome::Unchecked:
        break;
    }
    // It hung up (libdbus fails at once too), or what came is nothing a bus
    // says (libdbus would wait on it).
    return {answers.hungUp() ? Verdict::Unreachable : Verdict::Silent};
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

SessionBusCheck::Result SessionBusCheck::check(const QByteArray& address, Bounds bounds, int stopFd)
{
    const QDeadlineTimer whole(bounds.wholeMs);
    const std::optional<QList<BusAddressEntry>> entries = parseBusAddress(address);
    if (!entries)
        return {Verdict::Unreachable}; // libdbus refuses such an address at once
    if (entries->isEmpty())
        return {Verdict::Unchecked};
    // Where the accessibility bus is given, Qt's bridge asks the session bus nothing.
    const bool askAccessibility = qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS");
    for (const BusAddressEntry& entry : *entries) {
        BusSocket socket(stopFd);
        switch (socket.connectTo(entry, whole)) {
        case Outcome::Failed:
            continue; // libdbus goes on to the next entry
        case Outcome::TimedOut:
            return {Verdict::Silent};
        case Outcome::Stopped:
            return {Verdict::Stopped};
        case Outcome::Unchecked:
            return {Verdict::Unchecked};
        case Outcome::Connected:
            return exchange(socket, whole, bounds.answersMs, askAccessibility);
        }
    }
    return {Verdict::Unreachable};
}

SessionBusCheck::Result SessionBusCheck::keepOnlyAnsweringBus(Bounds bounds, int stopFd)
{
    const QByteArray address = sessionBusAddress();
    if (address.isEmpty())
        return {Verdict::Unchecked};
    const Result result = check(address, bounds, stopFd);
    if (result.verdict == Verdict::Silent || result.verdict == Verdict::Slow)
        qputenv("DBUS_SESSION_BUS_ADDRESS", kNoBusAddress);
    if (result.accessibilityHangs)
        qputenv("AT_SPI_BUS_ADDRESS", kNoBusAddress);
    return result;
}

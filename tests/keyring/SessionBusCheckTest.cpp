// The session bus check before the start touches the bus, against real
// processes: dbus-daemon on a unix socket, tcp and nonce-tcp, and behind a
// unixexec program answers; sockets and programs that take the connection
// and never answer are silent within the bounds, a bus that answers every
// message late is slow; every address libdbus would fail at once is
// unreachable. A silent bus leaves the process with an address that fails
// at once, a stop ends the check at once, and no program a unixexec address
// started outlives the check.

#include "keyring/SessionBusCheck.h"
#include "tests/support/PrivateSecretStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifndef TESTS_SUPPORT_DIR
#error "TESTS_SUPPORT_DIR must name the folder of the slow bus"
#endif

namespace {

using Verdict = SessionBusCheck::Verdict;

// A listening socket that never accepts or answers: the kernel completes
// each connection into its backlog, as it does for a hung daemon.
class SilentSocket {
public:
    // A unix socket; an abstract name is given without its leading zero byte.
    explicit SilentSocket(const QString& path, bool abstract = false)
        : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, name.constData(), std::size_t(name.size()));
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + std::size_t(name.size()));
        listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0
                     && ::listen(fd_, 16) == 0;
    }
    // On 127.0.0.1, at a port of the kernel's choosing; listen false leaves
    // the port bound and refusing.
    explicit SilentSocket(bool listen) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0
                     && (!listen || ::listen(fd_, 16) == 0)
                     && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        port_ = ntohs(address.sin_port);
    }
    ~SilentSocket() { ::close(fd_); }
    bool isReady() const { return listening_; }
    int port() const { return port_; }

private:
    int fd_;
    bool listening_ = false;
    int port_ = 0;
};

// tests/support/slow-bus.py in front of a bus's socket.
class SlowBus {
public:
    SlowBus(const QString& listenPath, const QString& busPath, double delaySeconds)
    {
        process_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TESTS_SUPPORT_DIR "/slow-bus.py"), listenPath,
                                                            busPath, QString::number(delaySeconds)});
        ready_ = process_.waitForReadyRead(30000) && process_.readLine().trimmed() == "ready";
    }
    ~SlowBus()
    {
        process_.kill();
        process_.waitForFinished();
    }
    bool isReady() const { return ready_; }

private:
    QProcess process_;
    bool ready_ = false;
};

// tests/support/silent-service.py: a service on the bus that owns its name
// and never answers.
class SilentService {
public:
    // answerAfter: Properties.Get answered that many seconds late; never where negative.
    SilentService(const PrivateSessionBus& bus, const QString& name, double answerAfter = -1)
        : address_(bus.address()), name_(name)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        process_.setProcessEnvironment(env);
        QStringList arguments{QStringLiteral(TESTS_SUPPORT_DIR "/silent-service.py"), name};
        if (answerAfter >= 0)
            arguments << QString::number(answerAfter);
        process_.start(QStringLiteral("/usr/bin/python3"), arguments);
        ready_ = process_.waitForReadyRead(30000) && process_.readLine().trimmed() == "ready";
    }
    // Ends it and waits until the bus has let go of its name, which the bus
    // does on its own time: the next test must not meet it.
    ~SilentService()
    {
        process_.kill();
        process_.waitForFinished();
        const QString watch = QStringLiteral("silent-service-watch");
        {
            const QDBusConnection bus = QDBusConnection::connectToBus(address_, watch);
            const QDeadlineTimer deadline(30000);
            while (bus.interface() && bus.interface()->isServiceRegistered(name_) && !deadline.hasExpired())
                QThread::msleep(10);
        }
        QDBusConnection::disconnectFromBus(watch);
    }
    bool isReady() const { return ready_; }

private:
    QString address_;
    QString name_;
    QProcess process_;
    bool ready_ = false;
};

QString socketPathOf(const QString& address)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("unix:path=([^,;]+)")).match(address);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The processes whose command line begins with the marker.
QStringList processesNamed(const QByteArray& marker)
{
    QStringList found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().startsWith(marker + '\0'))
            found << pid;
    }
    return found;
}

// What a unixexec address's program is called, so that it can be found.
QByteArray programMarker()
{
    return "duty-roster-bus-check-" + QByteArray::number(QCoreApplication::applicationPid());
}

} // namespace

class SessionBusCheckTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void verdicts_data();
    void verdicts();
    void silentBusIsReplaced();
    void accessibilityServiceThatNeverAnswers();
    void stopEndsTheCheckAtOnce();

private:
    QTemporaryDir dir_;
    std::unique_ptr<PrivateSessionBus> bus_;
    std::unique_ptr<PrivateSessionBus> tcpBus_;
    std::unique_ptr<PrivateSessionBus> nonceBus_;
};

void SessionBusCheckTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    bus_ = std::make_unique<PrivateSessionBus>();
    tcpBus_ = std::make_unique<PrivateSessionBus>(PrivateSessionBus::Listen::Tcp);
    nonceBus_ = std::make_unique<PrivateSessionBus>(PrivateSessionBus::Listen::NonceTcp);
    for (const PrivateSessionBus* bus : {bus_.get(), tcpBus_.get(), nonceBus_.get()})
        QVERIFY2(!bus->address().isEmpty(), qPrintable(bus->error()));
    QVERIFY2(nonceBus_->address().contains(QStringLiteral("noncefile=")), qPrintable(nonceBus_->address()));
    QFile nonce(dir_.filePath(QStringLiteral("nonce")));
    QVERIFY(nonce.open(QIODevice::WriteOnly));
    nonce.write("0123456789abcdef");
}

void SessionBusCheckTest::verdicts_data()
{
    // Filled in: @BUS@, @TCP_BUS@, @NONCE_BUS@ (dbus-daemon), @BUS_PATH@ (its
    // socket), @SILENT@ (a unix socket), @ABSTRACT@, @SILENT_PORT@ (tcp),
    // @REFUSING_PORT@, @NONCE@ (a nonce file), @SLOW@ (slow-bus.py), @DIR@,
    // @MARK@ (a unixexec program's name), @GARBLED@ (a shell script that
    // accepts the authentication and says what is no D-Bus message),
    // @SLOW_0.1@, @SLOW_0.4@ and @SLOW_1.4@ (the bus answering every message
    // so many seconds late).
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("verdict");
    const auto row = [](const char* name, const char* address, Verdict verdict) {
        QTest::newRow(name) << QString::fromUtf8(address) << int(verdict);
    };
    row("dbus-daemon", "@BUS@", Verdict::Answers);
    row("dbus-daemon over tcp", "@TCP_BUS@", Verdict::Answers);
    row("dbus-daemon over nonce-tcp", "@NONCE_BUS@", Verdict::Answers);
    row("dbus-daemon through a unixexec program",
        "unixexec:path=/usr/bin/python3,argv0=@MARK@,argv1=@SLOW@,argv2=-,argv3=@BUS_PATH@,argv4=0", Verdict::Answers);
    row("missing, then dbus-daemon", "unix:path=@DIR@/missing;@BUS@", Verdict::Answers);
    row("bus answering 0.1 s late", "unix:path=@SLOW_0.1@", Verdict::Answers);

    row("silent socket", "unix:path=@SILENT@", Verdict::Silent);
    row("silent, abstract name", "unix:abstract=@ABSTRACT@", Verdict::Silent);
    // What libdbus reads past as well.
    row("silent socket, the entry ending in a comma", "unix:path=@SILENT@,", Verdict::Silent);
    row("silent socket, a server's keys beside its path", "unix:path=@SILENT@,dir=@DIR@,runtime=yes", Verdict::Silent);
    row("silent socket, the first of a key given twice", "unix:path=@SILENT@,path=@DIR@/missing", Verdict::Silent);
    row("silent tcp listener", "tcp:host=127.0.0.1,port=@SILENT_PORT@", Verdict::Silent);
    row("silent tcp listener, by name", "tcp:host=localhost,port=@SILENT_PORT@,family=ipv4", Verdict::Silent);
    row("missing, then silent tcp", "unix:path=@DIR@/missing;tcp:host=127.0.0.1,port=@SILENT_PORT@", Verdict::Silent);
    // libdbus takes the first entry that connects, and waits on it.
    row("silent tcp, then dbus-daemon", "tcp:host=127.0.0.1,port=@SILENT_PORT@;@BUS@", Verdict::Silent);
    row("silent nonce-tcp", "nonce-tcp:host=127.0.0.1,port=@SILENT_PORT@,noncefile=@NONCE@", Verdict::Silent);
    row("silent unixexec program", "unixexec:path=sleep,argv0=@MARK@,argv1=600", Verdict::Silent);
    row("unixexec program saying no bus's words", "unixexec:path=yes,argv0=@MARK@", Verdict::Silent);
    row("unixexec program taking the authentication, then no D-Bus message",
        "unixexec:path=sh,argv0=@MARK@,argv1=-c,argv2=@GARBLED@", Verdict::Silent);
    row("bus answering 1.4 s late", "unix:path=@SLOW_1.4@", Verdict::Silent);
    row("bus answering 0.4 s late", "unix:path=@SLOW_0.4@", Verdict::Slow);
    row("bus answering 0.4 s late, through unixexec",
        "unixexec:path=/usr/bin/python3,argv0=@MARK@,argv1=@SLOW@,argv2=-,argv3=@BUS_PATH@,argv4=0.4", Verdict::Slow);

    row("nothing at the path", "unix:path=@DIR@/missing", Verdict::Unreachable);
    row("not a socket", "unix:path=/dev/null", Verdict::Unreachable);
    row("a server's keys", "unix:dir=@DIR@;unix:runtime=yes", Verdict::Unreachable);
    row("a server's tmpdir beside a path", "unix:path=@SILENT@,tmpdir=@DIR@", Verdict::Unreachable);
    row("tcp, refused", "tcp:host=127.0.0.1,port=@REFUSING_PORT@", Verdict::Unreachable);
    row("tcp without a port", "tcp:host=127.0.0.1", Verdict::Unreachable);
    row("nonce-tcp without its file", "nonce-tcp:host=127.0.0.1,port=@SILENT_PORT@,noncefile=@DIR@/missing",
        Verdict::Unreachable);
    row("unixexec of a missing program", "unixexec:path=@DIR@/missing", Verdict::Unreachable);
    row("unknown kind, then nothing", "launchd:env=X;unix:path=@DIR@/missing", Verdict::Unreachable);
    row("malformed", "unix:path", Verdict::Unreachable);
    row("broken escape", "unix:path=%zz", Verdict::Unreachable);

    row("autolaunch, not checked", "autolaunch:", Verdict::Unchecked);
    row("empty", "", Verdict::Unchecked);
}

void SessionBusCheckTest::verdicts()
{
    QFETCH(QString, address);
    QFETCH(int, verdict);
    const QString silentPath = dir_.filePath(QStringLiteral("silent"));
    QFile::remove(silentPath);
    const SilentSocket silent(silentPath);
    const SilentSocket silentTcp(true);
    const SilentSocket refusing(false);
    QVERIFY(silent.isReady() && silentTcp.isReady() && refusing.isReady());

    std::optional<SilentSocket> abstract;
    std::optional<SlowBus> slow;
    const QRegularExpressionMatch slowDelay = QRegularExpression(QStringLiteral("@SLOW_([0-9.]+)@")).match(address);
    if (slowDelay.hasMatch()) {
        const QString path = dir_.filePath(QStringLiteral("slow-bus"));
        QFile::remove(path);
        slow.emplace(path, socketPathOf(bus_->address()), slowDelay.captured(1).toDouble());
        QVERIFY(slow->isReady());
        address.replace(slowDelay.captured(0), path);
    }
    if (address.contains(QStringLiteral("@ABSTRACT@"))) {
        const QString name = QStringLiteral("duty-roster-silent-%1").arg(QCoreApplication::applicationPid());
        abstract.emplace(name, true);
        QVERIFY(abstract->isReady());
        address.replace(QStringLiteral("@ABSTRACT@"), name);
    }
    address.replace(QStringLiteral("@BUS@"), bus_->address())
        .replace(QStringLiteral("@TCP_BUS@"), tcpBus_->address())
        .replace(QStringLiteral("@NONCE_BUS@"), nonceBus_->address())
        .replace(QStringLiteral("@BUS_PATH@"), socketPathOf(bus_->address()))
        .replace(QStringLiteral("@SILENT@"), silentPath)
        .replace(QStringLiteral("@SILENT_PORT@"), QString::number(silentTcp.port()))
        .replace(QStringLiteral("@REFUSING_PORT@"), QString::number(refusing.port()))
        .replace(QStringLiteral("@NONCE@"), dir_.filePath(QStringLiteral("nonce")))
        .replace(QStringLiteral("@SLOW@"), QStringLiteral(TESTS_SUPPORT_DIR "/slow-bus.py"))
        .replace(QStringLiteral("@MARK@"), QString::fromUtf8(programMarker()))
        .replace(QStringLiteral("@GARBLED@"),
                 QString::fromLatin1(QByteArray("printf 'OK 0123\\r\\nThese bytes are no message.'; exec sleep 600")
                                         .toPercentEncoding()))
        .replace(QStringLiteral("@DIR@"), dir_.path());

    QCOMPARE(int(SessionBusCheck::check(address.toUtf8()).verdict), verdict);
    // A program started for the check ends with it.
    QCOMPARE(processesNamed(programMarker()), QStringList());
}

void SessionBusCheckTest::silentBusIsReplaced()
{
    const SilentSocket silent(true);
    QVERIFY(silent.isReady());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "tcp:host=127.0.0.1,port=" + QByteArray::number(silent.port()));
    QCOMPARE(SessionBusCheck::keepOnlyAnsweringBus().verdict, Verdict::Silent);
    QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray(SessionBusCheck::kNoBusAddress));
    // Qt's connection then fails at once instead of waiting on the socket.
    QVERIFY(!QDBusConnection::sessionBus().isConnected());
}

// A desktop accessibility service that hangs would hold Qt's bridge for
// 25 s a question: the bus itself answers, and Qt is given an accessibility
// bus of its own that refuses at once, so that the bridge asks the session
// bus nothing. Without such a service, or with the accessibility bus given
// already, nothing is asked and nothing changes; one that answers within
// the whole bound, however late, is left to Qt.
void SessionBusCheckTest::accessibilityServiceThatNeverAnswers()
{
    qunsetenv("AT_SPI_BUS_ADDRESS");
    const QByteArray address = bus_->address().toUtf8();
    SessionBusCheck::Result result = SessionBusCheck::check(address);
    QCOMPARE(result.verdict, Verdict::Answers);
    QVERIFY(!result.accessibilityHangs);
    {
        const SilentService accessibility(*bus_, QStringLiteral("org.a11y.Bus"));
        QVERIFY(accessibility.isReady());
        result = SessionBusCheck::check(address);
        QCOMPARE(result.verdict, Verdict::Answers);
        QVERIFY(result.accessibilityHangs);

        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QVERIFY(SessionBusCheck::keepOnlyAnsweringBus().accessibilityHangs);
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), address);
        QCOMPARE(qgetenv("AT_SPI_BUS_ADDRESS"), QByteArray(SessionBusCheck::kNoBusAddress));
        QVERIFY(!SessionBusCheck::check(address).accessibilityHangs);
    }
    qunsetenv("AT_SPI_BUS_ADDRESS");
    {
        const SilentService accessibility(*bus_, QStringLiteral("org.a11y.Bus"), 1.4);
        QVERIFY(accessibility.isReady());
        result = SessionBusCheck::check(address);
        QCOMPARE(result.verdict, Verdict::Answers);
        QVERIFY(!result.accessibilityHangs);
    }
}

// The program's termination signals reach the check as a readable
// descriptor: the check gives up at once, and the program it started ends.
void SessionBusCheckTest::stopEndsTheCheckAtOnce()
{
    int stop[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, stop), 0);
    const QByteArray address = "unixexec:path=sleep,argv0=" + programMarker() + ",argv1=600";
    std::thread signaller([&] {
        ::usleep(200000);
        [[maybe_unused]] const ssize_t written = ::write(stop[1], "x", 1);
    });
    QElapsedTimer clock;
    clock.start();
    // Bounds that would otherwise hold it for a minute.
    const Verdict verdict = SessionBusCheck::check(address, {60000, 60000}, stop[0]).verdict;
    const qint64 took = clock.elapsed();
    signaller.join();
    ::close(stop[0]);
    ::close(stop[1]);
    QCOMPARE(verdict, Verdict::Stopped);
    QVERIFY2(took < 20000, qPrintable(QString::number(took)));
    QCOMPARE(processesNamed(programMarker()), QStringList());
}

QTEST_GUILESS_MAIN(SessionBusCheckTest)
#include "SessionBusCheckTest.moc"

// The session bus check before the start touches the bus: a real
// dbus-daemon answers, a socket that takes connections and never answers is
// silent within the bound, and a silent bus leaves the process with an
// address that fails at once.

#include "keyring/SessionBusCheck.h"
#include "tests/support/PrivateSecretStore.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <QtTest>

#include <cstddef>
#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Verdict = SessionBusCheck::Verdict;

// A listening socket that never accepts or answers: the kernel completes
// each connection into its backlog, as it does for a hung daemon.
class SilentSocket {
public:
    // An abstract name is given without its leading zero byte.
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
    ~SilentSocket() { ::close(fd_); }
    bool isListening() const { return listening_; }

private:
    int fd_;
    bool listening_ = false;
};

} // namespace

class SessionBusCheckTest : public QObject {
    Q_OBJECT

private slots:
    void verdicts_data();
    void verdicts();
    void silentBusIsReplaced();

private:
    QTemporaryDir dir_;
};

void SessionBusCheckTest::verdicts_data()
{
    QTest::addColumn<QString>("address"); // @BUS@, @SILENT@, @DIR@ filled in
    QTest::addColumn<int>("verdict");
    QTest::newRow("dbus-daemon") << "@BUS@" << int(Verdict::Answers);
    QTest::newRow("silent socket") << "unix:path=@SILENT@" << int(Verdict::Silent);
    QTest::newRow("silent, abstract name") << "unix:abstract=@ABSTRACT@" << int(Verdict::Silent);
    QTest::newRow("nothing at the path") << "unix:path=@DIR@/missing" << int(Verdict::Unreachable);
    QTest::newRow("missing, then dbus-daemon") << "unix:path=@DIR@/missing;@BUS@" << int(Verdict::Answers);
    QTest::newRow("missing, then silent") << "unix:path=@DIR@/missing;unix:path=@SILENT@" << int(Verdict::Silent);
    QTest::newRow("not a socket") << "unix:path=/dev/null" << int(Verdict::Unreachable);
    QTest::newRow("tcp, not checked") << "tcp:host=localhost,port=1" << int(Verdict::Unchecked);
    QTest::newRow("autolaunch, not checked") << "autolaunch:" << int(Verdict::Unchecked);
    QTest::newRow("empty") << "" << int(Verdict::Unchecked);
}

void SessionBusCheckTest::verdicts()
{
    QFETCH(QString, address);
    QFETCH(int, verdict);
    QVERIFY(dir_.isValid());
    const PrivateSessionBus bus;
    QVERIFY2(!bus.address().isEmpty(), qPrintable(bus.error()));
    const QString silentPath = dir_.filePath(QStringLiteral("silent"));
    QFile::remove(silentPath);
    const SilentSocket silent(silentPath);
    QVERIFY(silent.isListening());
    address.replace(QStringLiteral("@BUS@"), bus.address())
        .replace(QStringLiteral("@SILENT@"), silentPath)
        .replace(QStringLiteral("@DIR@"), dir_.path());
    std::optional<SilentSocket> abstract;
    if (address.contains(QStringLiteral("@ABSTRACT@"))) {
        const QString name = QStringLiteral("duty-roster-silent-%1").arg(QCoreApplication::applicationPid());
        abstract.emplace(name, true);
        QVERIFY(abstract->isListening());
        address.replace(QStringLiteral("@ABSTRACT@"), name);
    }
    QCOMPARE(int(SessionBusCheck::check(address.toUtf8(), 1000)), verdict);
}

void SessionBusCheckTest::silentBusIsReplaced()
{
    QVERIFY(dir_.isValid());
    const QString silentPath = dir_.filePath(QStringLiteral("silent-for-qt"));
    const SilentSocket silent(silentPath);
    QVERIFY(silent.isListening());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(silentPath));
    QCOMPARE(SessionBusCheck::keepOnlyAnsweringBus(500), Verdict::Silent);
    QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray(SessionBusCheck::kNoBusAddress));
    // Qt's connection then fails at once instead of waiting on the socket.
    QVERIFY(!QDBusConnection::sessionBus().isConnected());
}

QTEST_GUILESS_MAIN(SessionBusCheckTest)
#include "SessionBusCheckTest.moc"

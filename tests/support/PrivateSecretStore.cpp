/*
 * Starts a private dbus-daemon and, on it, a Python script that plays the secret service, each a
 * child process that reports through the first line of its output. The bus comes first: the
 * address it prints goes into the script's environment and, through useForThisProcess, into the
 * test's own. A failed start throws nothing; it leaves the address empty or the ready flag false,
 * with the reason in the error text. The service's destructor still queries the session bus, so
 * the bus should outlive it.
 */
#include "tests/support/PrivateSecretStore.h"

#include "keyring/SecretServiceProtocol.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#ifndef TESTS_SUPPORT_DIR
#error "TESTS_SUPPORT_DIR must name the folder of the fake secret service"
#endif

namespace {
using SecretServiceProtocol::kSecretsName;
// Starting a daemon or a Python interpreter on a loaded machine.
constexpr int kStartBoundMs = 30000;

// Reads the process's standard output until a whole first line is there.
QString firstLine(QProcess& process)
{
    QByteArray out;
    QDeadlineTimer deadline(kStartBoundMs);
    while (!out.contains('\n') && !deadline.hasExpired()) {
        // A process that ended without a line break would otherwise keep the loop going until the
        // deadline; output still buffered is read first.
        if (process.state() == QProcess::NotRunning && process.bytesAvailable() == 0)
            break;
        // Waits only when nothing is buffered, because waitForReadyRead waits for new data and
        // could block on a line that has already arrived.
        if (process.bytesAvailable() == 0)
            process.waitForReadyRead(int(deadline.remainingTime()));
        out += process.readAllStandardOutput();
    }
    const qsizetype end = out.indexOf('\n');
    // A line cut short counts as none: "ready" without its line break gives an empty string, which
    // both callers take as a failed start.
    return end < 0 ? QString() : QString::fromUtf8(out.left(end)).trimmed();
}
}

PrivateSessionBus::PrivateSessionBus(Listen listen)
{
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    // The same configuration as the test scripts' bus: it can start nothing
    // by itself.
    QFile model(QStringLiteral(TESTS_SUPPORT_DIR "/private-bus.conf"));
    QFile file(config);
    if (!model.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot read the bus configuration ") + model.fileName();
        return;
    }
    if (!dir_.isValid() || !file.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write the bus configuration");
        return;
    }
    QString text = QString::fromUtf8(model.readAll());
    if (listen != Listen::Unix) {
        const QString kind = listen == Listen::Tcp ? QStringLiteral("tcp") : QStringLiteral("nonce-tcp");
        // Has to run before the folder is filled in below, or the search text with its placeholder
        // would no longer match. Port 0 lets the system pick a free port, so the real address is
        // known only from what the daemon prints.
        text.replace(QStringLiteral("unix:dir=@LISTEN_DIR@"), kind + QStringLiteral(":host=127.0.0.1,port=0"))
            .replace(QStringLiteral("<auth>EXTERNAL</auth>"),
                     QStringLiteral("<auth>ANONYMOUS</auth>\n  <allow_anonymous/>"));
    }
    file.write(text.replace(QStringLiteral("@LISTEN_DIR@"), dir_.path()).toUtf8());
    // Closing flushes the text to disk before the daemon reads it.
    file.close();

    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    // Without forking, the daemon stays this object's direct child, so the destructor's kill
    // reaches it; descriptor 1 puts the address on the output that firstLine reads.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(kStartBoundMs)) {
        error_ = QStringLiteral("dbus-daemon does not start: ") + daemon_.errorString();
        return;
    }
    address_ = firstLine(daemon_);
    if (address_.isEmpty())
        error_ = QStringLiteral("dbus-daemon printed no address: ") + QString::fromLocal8Bit(daemon_.readAllStandardError());
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.kill();
        daemon_.waitForFinished(kStartBoundMs);
    }
}

void PrivateSessionBus::useForThisProcess() const
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
}

FakeSecretService::FakeSecretService(const PrivateSessionBus& bus, const QString& behaviour, const QString& secret)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set for the child alone, so the script joins the given bus whichever one this process uses.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    // Debian's own interpreter, where python3-dbus and python3-gi live.
    process_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TESTS_SUPPORT_DIR "/fake-secret-service.py"), behaviour,
                                               secret, dir_.filePath(QStringLiteral("calls.log"))});
    if (!process_.waitForStarted(kStartBoundMs)) {
        error_ = QStringLiteral("python3 does not start: ") + process_.errorString();
        return;
    }
    ready_ = firstLine(process_) == QLatin1String("ready");
    if (!ready_)
        error_ = QStringLiteral("the fake secret service did not start: ")
                 + QString::fromLocal8Bit(process_.readAllStandardError());
}

FakeSecretService::~FakeSecretService()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(kStartBoundMs);
    }
    // The bus drops the name of a dead owner on its own time; the next test
    // must not meet it.
    QDBusConnectionInterface* names = QDBusConnection::sessionBus().interface();
    // Looks every 10 ms for at most 30 s, on this process's session bus; without a connection
    // there is no interface to ask and the wait is skipped.
    QDeadlineTimer deadline(kStartBoundMs);
    while (names && names->isServiceRegistered(kSecretsName) && !deadline.hasExpired())
        QThread::msleep(10);
}

QStringList FakeSecretService::calls() const
{
    QFile log(dir_.filePath(QStringLiteral("calls.log")));
    QStringList calls;
    if (!log.open(QIODevice::ReadOnly))
        return calls;
    // The final line break leaves an empty last piece, which is skipped. "A b c" gives "A", and a
    // line without a blank is taken whole, since indexOf returns -1 there.
    for (const QByteArray& line : log.readAll().split('\n'))
        if (!line.isEmpty())
            calls << QString::fromUtf8(line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' ')));
    return calls;
}

#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A session bus of the test's own: a dbus-daemon that knows no services,
// so nothing real (a desktop keyring) can be started on it. Pointing the
// test process at it keeps every look-up away from the user's own keyring.
class PrivateSessionBus {
public:
    // Where it listens: a socket in a folder of its own, or 127.0.0.1 (tcp,
    // or nonce-tcp with its nonce file), where it lets clients in
    // anonymously (tcp passes no credentials).
    enum class Listen { Unix, Tcp, NonceTcp };

    explicit PrivateSessionBus(Listen listen = Listen::Unix);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when the daemon did not start; error() says why.
    QString address() const { return address_; }
    QString error() const { return error_; }
    // Makes this process's session bus the private one: call before the
    // first use of QDBusConnection::sessionBus().
    void useForThisProcess() const;

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QString error_;
};

// The fake secret store (fake-secret-service.py) on a private bus, with
// one stored secret served the way the behaviour says.
class FakeSecretService {
public:
    FakeSecretService(const PrivateSessionBus& bus, const QString& behaviour, const QString& secret);
    // Ends the fake and waits until the bus has let go of its name.
    ~FakeSecretService();
    FakeSecretService(const FakeSecretService&) = delete;
    FakeSecretService& operator=(const FakeSecretService&) = delete;

    bool isReady() const { return ready_; }
    QString error() const { return error_; }
    // The methods it was called with, in order (first word of each log line).
    QStringList calls() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    bool ready_ = false;
    QString error_;
};

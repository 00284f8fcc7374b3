#pragma once

#include "keyring/SecretText.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QTimer>

class QDBusMessage;
class QDBusPendingCallWatcher;

// Looks one secret up in the desktop's secret store over the Secret Service
// D-Bus interface (org.freedesktop.secrets), step by step, so that it can
// tell the cases apart that matter to the caller: no store at all, nothing
// stored, an unlock prompt the user is answering, a refusal, and a store
// that does not answer. The secret travels in a "plain" session: the
// session bus is private to the user, as libsecret's own fallback assumes.
class SecretServiceLookup : public QObject {
    Q_OBJECT

public:
    enum class Result {
        Pending,
        Found,         // the secret is in takeSecret()
        NothingStored, // the store runs and holds no such item
        NoStore,       // no session bus, or no secret store on it
        Refused,       // the store answered with an error, or the user dismissed its prompt
        NotAnswering,  // a request outlived its bound, or the unlock prompt its own
        Cancelled,     // cancel() before an answer
    };

    struct Bounds {
        // Everything but the unlock prompt together: the store's requests
        // must all be answered within this time.
        int answerMs;
        // The unlock prompt: the time the user has to type the keyring's
        // password before the prompt is dismissed.
        int promptMs;
    };

    SecretServiceLookup(const QDBusConnection& bus, const QMap<QString, QString>& attributes, Bounds bounds,
                        QObject* parent = nullptr);
    ~SecretServiceLookup() override;

    void start();
    // Ends the look-up at once; an unlock prompt that is up is dismissed.
    void cancel();

    Result result() const { return result_; }
    SecretText takeSecret() { return std::move(secret_); }

signals:
    // The store put up a prompt: the wait is now the user's.
    void promptShown();
    void finished();

private slots:
    void onPromptCompleted(const QDBusMessage& message);

private:
    using ReplyHandler = void (SecretServiceLookup::*)(const QDBusMessage&);
    void call(const QString& path, const QString& interface, const QString& method, const QList<QVariant>& args,
              ReplyHandler handler);
    void onSessionOpened(const QDBusMessage& reply);
    void onItemsFound(const QDBusMessage& reply);
    void onUnlocked(const QDBusMessage& reply);
    void onPromptStarted(const QDBusMessage& reply);
    void readSecret();
    void onSecretRead(const QDBusMessage& reply);
    void finish(Result result);
    void dismissPrompt();
    void closeSession();

    QDBusConnection bus_;
    QMap<QString, QString> attributes_;
    Bounds bounds_;
    Result result_ = Result::Pending;
    SecretText secret_;

    QString session_;
    QString item_;
    QString prompt_;
    QTimer promptTimer_;
    qint64 answeringMs_ = 0; // time spent on requests so far
    QElapsedTimer requestClock_;
    QDBusPendingCallWatcher* pending_ = nullptr;
};

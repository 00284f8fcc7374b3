/*
 * Fetches one secret by a chain of asynchronous D-Bus calls: OpenSession, SearchItems, Unlock and
 * its prompt if the item is locked, then GetSecret. call() sends each request and passes a good
 * reply to the next handler, while an error reply ends the chain. Every ending goes through
 * finish(), which fixes the result once, cleans up and emits finished(). At most one request is
 * current, in pending_, and all requests draw on one time budget; the user's time at the prompt
 * runs on a separate timer.
 */
#include "keyring/SecretServiceLookup.h"

#include "keyring/SecretServiceProtocol.h"
#include "keyring/WipeMemory.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
using namespace SecretServiceProtocol;

using Result = SecretServiceLookup::Result;

// What an error reply means for the look-up.
Result resultOfError(const QDBusMessage& reply)
{
    const QString name = reply.errorName();
    if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || name == QLatin1String("org.freedesktop.DBus.Error.Timeout")
        || name == QLatin1String("org.freedesktop.DBus.Error.TimedOut"))
        return Result::NotAnswering;
    // Nobody owns the name and nothing can be started for it: there is no
    // secret store on this desktop.
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        || name == QLatin1String("org.freedesktop.DBus.Error.Disconnected")
        || name.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn.")))
        return Result::NoStore;
    // Any other error, such as AccessDenied, shows that something answered. It must not count as
    // NoStore, because outcomeOf() would then fall back to the default password.
    return Result::Refused;
}

QList<QDBusObjectPath> objectPaths(const QVariant& value)
{
    // qdbus_cast also unpacks a list that is still wrapped in a QDBusArgument, which a plain
    // value() would not.
    return qdbus_cast<QList<QDBusObjectPath>>(value);
}
}

SecretServiceLookup::SecretServiceLookup(const QDBusConnection& bus, const QMap<QString, QString>& attributes,
                                         Bounds bounds, QObject* parent)
    : QObject(parent), bus_(bus), attributes_(attributes), bounds_(bounds)
{
    // Without this registration the attribute map could not be marshalled as the argument of
    // SearchItems.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    promptTimer_.setSingleShot(true);
    connect(&promptTimer_, &QTimer::timeout, this, [this] {
        dismissPrompt();
        finish(Result::NotAnswering);
    });
}

SecretServiceLookup::~SecretServiceLookup()
{
    // Destroying a look-up that is still pending dismisses its prompt, closes its session and
    // still emits finished().
    if (result_ == Result::Pending)
        cancel();
}

void SecretServiceLookup::start()
{
    if (!bus_.isConnected()) {
        // This emits finished() before start() returns, so receivers have to be connected
        // beforehand.
        finish(Result::NoStore);
        return;
    }
    // The QDBusVariant wrapper makes the second argument travel as a D-Bus variant, as
    // OpenSession's signature demands, and not as a bare string.
    call(kServicePath, kServiceInterface, QStringLiteral("OpenSession"),
         {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))}, &SecretServiceLookup::onSessionOpened);
}

void SecretServiceLookup::cancel()
{
    if (result_ != Result::Pending)
        return;
    dismissPrompt();
    finish(Result::Cancelled);
}

void SecretServiceLookup::call(const QString& path, const QString& interface, const QString& method,
                               const QList<QVariant>& args, ReplyHandler handler)
{
    // The request gets what earlier ones left of the budget. With 15000 ms allowed and 200 and 300
    // ms already used, this one may take 14500 ms.
    const qint64 left = bounds_.answerMs - answeringMs_;
    if (left <= 0) {
        finish(Result::NotAnswering);
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(kSecretsName, path, interface, method);
    message.setArguments(args);
    requestClock_.start();
    pending_ = new QDBusPendingCallWatcher(bus_.asyncCall(message, int(left)), this);
    connect(pending_, &QDBusPendingCallWatcher::finished, this, [this, handler](QDBusPendingCallWatcher* watcher) {
        watcher->deleteLater();
        // A watcher that is no longer pending_ belongs to a request that was given up, by finish()
        // or by a completed prompt. Its late reply must not drive the chain on.
        if (watcher != pending_ || result_ != Result::Pending)
            return;
        pending_ = nullptr;
        answeringMs_ += requestClock_.elapsed();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            finish(resultOfError(reply));
            return;
        }
        (this->*handler)(reply);
    });
}

void SecretServiceLookup::onSessionOpened(const QDBusMessage& reply)
{
    if (reply.arguments().size() < 2) {
        finish(Result::Refused);
        return;
    }
    // The reply is (output, session path). The path is kept for GetSecret and for closeSession().
    session_ = reply.arguments().at(1).value<QDBusObjectPath>().path();
    call(kServicePath, kServiceInterface, QStringLiteral("SearchItems"), {QVariant::fromValue(attributes_)},
         &SecretServiceLookup::onItemsFound);
}

void SecretServiceLookup::onItemsFound(const QDBusMessage& reply)
{
    if (reply.arguments().size() < 2) {
        finish(Result::Refused);
        return;
    }
    // SearchItems answers with the unlocked items first and the locked ones second. An unlocked
    // match wins, so the user is not prompted while one can be read; among several, the first is
    // taken.
    const QList<QDBusObjectPath> unlocked = objectPaths(reply.arguments().at(0));
    const QList<QDBusObjectPath> locked = objectPaths(reply.arguments().at(1));
    if (!unlocked.isEmpty()) {
        item_ = unlocked.first().path();
        readSecret();
    } else if (!locked.isEmpty()) {
        item_ = locked.first().path();
        call(kServicePath, kServiceInterface, QStringLiteral("Unlock"),
             {QVariant::fromValue(QList<QDBusObjectPath>{locked.first()})}, &SecretServiceLookup::onUnlocked);
    } else {
        finish(Result::NothingStored);
    }
}

void SecretServiceLookup::onUnlocked(const QDBusMessage& reply)
{
    if (reply.arguments().size() < 2) {
        finish(Result::Refused);
        return;
    }
    // Unlock answers with the paths it unlocked and a prompt path. kNoPrompt there means the item
    // can be read at once.
    const QString prompt = reply.arguments().at(1).value<QDBusObjectPath>().path();
    if (prompt.isEmpty() || prompt == kNoPrompt) {
        readSecret();
        return;
    }
    // Listen before asking, so that a quick answer is not missed.
    prompt_ = prompt;
    bus_.connect(kSecretsName, prompt_, kPromptInterface, QStringLiteral("Completed"), this,
                 SLOT(onPromptCompleted(QDBusMessage)));
    call(prompt_, kPromptInterface, QStringLiteral("Prompt"), {QString()}, &SecretServiceLookup::onPromptStarted);
}

void SecretServiceLookup::onPromptStarted(const QDBusMessage&)
{
    // From here the user is answering the store's dialog: that time is
    // theirs, under its own, longer bound.
    if (prompt_.isEmpty())
        return; // completed already
    // The clock of call() stopped with this reply, so the time at the dialog is not charged to
    // answeringMs_. GetSecret afterwards still has the rest of the answer budget.
    promptTimer_.start(bounds_.promptMs);
    emit promptShown();
}

void SecretServiceLookup::onPromptCompleted(const QDBusMessage& message)
{
    // An empty prompt_ means that the prompt was already completed or dismissed, so a late signal
    // changes nothing.
    if (result_ != Result::Pending || prompt_.isEmpty())
        return;
    promptTimer_.stop();
    bus_.disconnect(kSecretsName, prompt_, kPromptInterface, QStringLiteral("Completed"), this,
                    SLOT(onPromptCompleted(QDBusMessage)));
    // Cleared before going on, or finish() would send Dismiss to a prompt that is already over.
    prompt_.clear();
    // The Prompt call's own reply may still be on its way; it is no longer needed.
    if (pending_) {
        // The lambda in call() drops that late reply once pending_ is null, so the time spent on
        // it is added here.
        answeringMs_ += requestClock_.elapsed();
        pending_ = nullptr;
    }
    // A signal without arguments reads as false, not dismissed; GetSecret then decides whether the
    // item can be had.
    const bool dismissed = message.arguments().value(0).toBool();
    if (dismissed) {
        finish(Result::Refused);
        return;
    }
    readSecret();
}

void SecretServiceLookup::readSecret()
{
    // Reached with item_ and session_ both set, whether the item was unlocked from the start,
    // unlocked without a prompt or unlocked by the user.
    call(item_, kItemInterface, QStringLiteral("GetSecret"), {QVariant::fromValue(QDBusObjectPath(session_))},
         &SecretServiceLookup::onSecretRead);
}

void SecretServiceLookup::onSecretRead(const QDBusMessage& reply)
{
    // The secret is a D-Bus structure, which Qt delivers as a QDBusArgument. A reply of any other
    // shape is refused before the extraction below.
    if (reply.arguments().isEmpty() || !reply.arguments().at(0).canConvert<QDBusArgument>()) {
        finish(Result::Refused);
        return;
    }
    // (session, parameters, value, content type). The value is demarshalled
    // into an array of our own, which is zeroed once decoded.
    Secret secret;
    reply.arguments().at(0).value<QDBusArgument>() >> secret;
    // The secret must be in place before finish(), since a directly connected slot may call
    // takeSecret() while finished() is being emitted. An empty value also counts as Found.
    secret_ = SecretText::takeUtf8(secret.value);
    finish(Result::Found);
}

void SecretServiceLookup::dismissPrompt()
{
    if (prompt_.isEmpty())
        return;
    // Unsubscribing comes first, so that the Completed signal which follows a dismissal does not
    // come back here. Clearing prompt_ at the end makes a second call do nothing.
    bus_.disconnect(kSecretsName, prompt_, kPromptInterface, QStringLiteral("Completed"), this,
                    SLOT(onPromptCompleted(QDBusMessage)));
    bus_.send(QDBusMessage::createMethodCall(kSecretsName, prompt_, kPromptInterface, QStringLiteral("Dismiss")));
    prompt_.clear();
}

void SecretServiceLookup::closeSession()
{
    if (session_.isEmpty())
        return;
    // Sent without waiting for a reply, so closing cannot delay the end of the look-up.
    bus_.send(QDBusMessage::createMethodCall(kSecretsName, session_, kSessionInterface, QStringLiteral("Close")));
    session_.clear();
}

void SecretServiceLookup::finish(Result result)
{
    if (result_ != Result::Pending)
        return;
    // Set before the clean-up and the signal: a cancel() or finish() made from a slot of
    // finished() then returns at once, and the first result stands.
    result_ = result;
    promptTimer_.stop();
    pending_ = nullptr;
    // However the look-up ends, no unlock prompt of it stays up on the
    // desktop for the user to answer in vain.
    dismissPrompt();
    closeSession();
    emit finished();
}

/*
 * Stores and deletes a secret by a chain of blocking D-Bus calls, each step using object paths
 * from the reply before it. Storing opens a session, finds and unlocks the default collection,
 * then creates the item; removing searches by attributes and deletes each match. Where the service
 * wants the user's consent it returns a prompt path, and the chain waits for that prompt before
 * going on. The first failure ends the chain with its reason in *error.
 */
#include "tools/StoredPassword.h"

#include "keyring/DatabasePassword.h"
#include "keyring/SecretServiceProtocol.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

namespace {
using namespace SecretServiceProtocol;

// One request, answered within the store's bound.
bool request(const QDBusConnection& bus, const QString& path, const QString& interface, const QString& method,
             const QList<QVariant>& args, QDBusMessage* reply, QString* error)
{
    // The reply object is shared along a chain and overwritten by each call, so callers must take
    // what they need from it before the next request.
    QDBusMessage message = QDBusMessage::createMethodCall(kSecretsName, path, interface, method);
    message.setArguments(args);
    *reply = bus.call(message, QDBus::Block, DatabasePassword::kAnswerBoundMs);
    // A timeout or a lost connection also arrives as an error message, so this one test covers
    // them along with refusals by the service.
    if (reply->type() == QDBusMessage::ErrorMessage) {
        *error = reply->errorName() + QStringLiteral(": ") + reply->errorMessage();
        return false;
    }
    return true;
}

// Shows the store's prompt (unlocking, confirming) and waits for the user.
class PromptWaiter : public QObject {
    Q_OBJECT
public:
    // Good for one prompt per object, because the flags are never set back.
    bool run(const QDBusConnection& bus, const QString& prompt, QString* error)
    {
        // No prompt path means the service needs no consent, which counts as success.
        if (prompt.isEmpty() || prompt == kNoPrompt)
            return true;
        QDBusConnection connection = bus;
        // Connected before Prompt is called; otherwise a quick answer could be signalled before
        // anyone listens.
        connection.connect(kSecretsName, prompt, kPromptInterface, QStringLiteral("Completed"), this,
                           SLOT(onCompleted(QDBusMessage)));
        QDBusMessage reply;
        if (!request(bus, prompt, kPromptInterface, QStringLiteral("Prompt"), {QString()}, &reply, error))
            return false;
        // A quit() before exec() has no effect on the loop, so it is entered only while no answer
        // has been seen. The timer and onCompleted() both end it, and completed_ tells which of
        // them did.
        if (!completed_) {
            QTimer::singleShot(DatabasePassword::kUnlockPromptBoundMs, &loop_, &QEventLoop::quit);
            loop_.exec();
        }
        if (!completed_) {
            // Sent without waiting for a reply, so that a prompt nobody answered does not stay on
            // the screen.
            bus.send(QDBusMessage::createMethodCall(kSecretsName, prompt, kPromptInterface, QStringLiteral("Dismiss")));
            *error = QStringLiteral("the secret store's prompt was not answered in time");
            return false;
        }
        if (dismissed_) {
            *error = QStringLiteral("the secret store's prompt was dismissed");
            return false;
        }
        return true;
    }

private slots:
    void onCompleted(const QDBusMessage& message)
    {
        completed_ = true;
        // The signal's first argument says whether the user dismissed the prompt; if it is
        // missing, this reads as false.
        dismissed_ = message.arguments().value(0).toBool();
        loop_.quit();
    }

private:
    QEventLoop loop_;
    bool completed_ = false;
    bool dismissed_ = false;
};

// Takes a fresh waiter each time, so an earlier prompt's outcome cannot count for this one.
bool runPrompt(const QDBusConnection& bus, const QString& prompt, QString* error)
{
    PromptWaiter waiter;
    return waiter.run(bus, prompt, error);
}

// An index past the end or an argument of another type gives an empty path. For index 1 of a
// one-argument reply that is "", which runPrompt() takes as no prompt and store() as no
// collection.
QString pathAt(const QDBusMessage& reply, int index)
{
    return reply.arguments().value(index).value<QDBusObjectPath>().path();
}

} // namespace

bool StoredPassword::store(const QDBusConnection& bus, const QMap<QString, QString>& attributes, const QString& label,
                           const QByteArray& secret, QString* error)
{
    // Qt must know how to marshal these types before they can be sent as arguments.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    qDBusRegisterMetaType<Secret>();
    QDBusMessage reply;
    if (!request(bus, kServicePath, kServiceInterface, QStringLiteral("OpenSession"),
                 {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))}, &reply, error))
        return false;
    // Copied out because the following requests overwrite reply; it is needed for the secret and
    // for closing the session.
    const QString session = pathAt(reply, 1);

    if (!request(bus, kServicePath, kServiceInterface, QStringLiteral("ReadAlias"), {QStringLiteral("default")},
                 &reply, error))
        return false;
    const QString collection = pathAt(reply, 0);
    // "/" is how the service says that the alias points to no collection.
    if (collection.isEmpty() || collection == QLatin1String("/")) {
        *error = QStringLiteral("the secret store has no default collection");
        return false;
    }
    // The reply lists what was unlocked at once, then the prompt, hence index 1. An open
    // collection needs no prompt and passes straight through.
    if (!request(bus, kServicePath, kServiceInterface, QStringLiteral("Unlock"),
                 {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(collection)})}, &reply, error)
        || !runPrompt(bus, pathAt(reply, 1), error))
        return false;

    QVariantMap properties;
    properties.insert(QStringLiteral("org.freedesktop.Secret.Item.Label"), label);
    properties.insert(QStringLiteral("org.freedesktop.Secret.Item.Attributes"), QVariant::fromValue(attributes));
    // The second field, the cipher parameters, is empty because the session was opened as "plain",
    // which sends the secret unencrypted over the bus.
    const Secret value{QDBusObjectPath(session), QByteArray(), secret, QStringLiteral("text/plain")};
    // The final true asks the service to replace an item with the same attributes, so storing
    // twice does not leave two. The item counts as stored once any prompt is confirmed.
    const bool stored = request(bus, collection, kCollectionInterface, QStringLiteral("CreateItem"),
                                {properties, QVariant::fromValue(value), true}, &reply, error)
                        && runPrompt(bus, pathAt(reply, 1), error);
    // Reached whether or not the item was stored, and not waited for, so the result stays that of
    // CreateItem.
    bus.send(QDBusMessage::createMethodCall(kSecretsName, session, kSessionInterface,
                                            QStringLiteral("Close")));
    return stored;
}

bool StoredPassword::remove(const QDBusConnection& bus, const QMap<QString, QString>& attributes, QString* error)
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusMessage reply;
    if (!request(bus, kServicePath, kServiceInterface, QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)},
                 &reply, error))
        return false;
    // The search returns unlocked and locked matches as two lists; both are deleted. They are
    // copied out first, as the loop reuses reply.
    QList<QDBusObjectPath> items = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().value(0));
    items += qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().value(1));
    // Stops at the first failure, leaving earlier deletions in place. With no match the loop does
    // not run and the result is true. Delete returns just a prompt, hence index 0.
    for (const QDBusObjectPath& item : std::as_const(items)) {
        if (!request(bus, item.path(), kItemInterface, QStringLiteral("Delete"), {}, &reply, error)
            || !runPrompt(bus, pathAt(reply, 0), error))
            return false;
    }
    return true;
}

#include "StoredPassword.moc"

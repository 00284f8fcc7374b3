#pragma once

#include <QByteArray>
#include <QDBusObjectPath>
#include <QMetaType>
#include <QString>

class QDBusArgument;

// The names of the freedesktop secret store on the session bus, shared by
// the program's look-up and the tool that stores the password.
namespace SecretServiceProtocol {
inline const QString kSecretsName = QStringLiteral("org.freedesktop.secrets");
inline const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
inline const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
inline const QString kCollectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
inline const QString kItemInterface = QStringLiteral("org.freedesktop.Secret.Item");
inline const QString kPromptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
inline const QString kSessionInterface = QStringLiteral("org.freedesktop.Secret.Session");
// The prompt path that means "no prompt needed".
inline const QString kNoPrompt = QStringLiteral("/");

// A secret as the store passes it: (session, parameters, value, content type).
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument& operator<<(QDBusArgument& out, const Secret& s);
const QDBusArgument& operator>>(const QDBusArgument& in, Secret& s);
}

Q_DECLARE_METATYPE(SecretServiceProtocol::Secret)

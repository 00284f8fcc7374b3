#pragma once

#include <QString>

#include <optional>

// The database password of the roster file: the one setting of the
// program. It lives in the desktop's secret store; where none is stored,
// or no secret store answers, the built-in default applies. It is never
// logged or shown.
namespace DatabasePassword {
inline const QString kService = QStringLiteral("duty-roster");
inline const QString kKey = QStringLiteral("database-password");
inline constexpr int kSecretStoreTimeoutMs = 3000;

QString defaultPassword();
QString read();

// Tests give the password directly instead of asking the secret store.
void setForTests(std::optional<QString> password);
}

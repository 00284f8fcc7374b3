#pragma once

#include "keyring/PasswordLookup.h"
#include "keyring/SecretServiceLookup.h"

#include <QString>

#include <optional>

// The database password of the roster file: the one setting of the
// program. It lives in the desktop's secret store; the built-in default
// applies only where no secret store exists or none holds a password for
// the program. It is never logged or shown.
namespace DatabasePassword {
inline const QString kService = QStringLiteral("duty-roster");
inline const QString kKey = QStringLiteral("database-password");

// A secret store that does not answer its requests within this time, all
// requests together, counts as not answering.
inline constexpr int kAnswerBoundMs = 15000;
// The time the user has to unlock the keyring when the store asks for it.
inline constexpr int kUnlockPromptBoundMs = 300000;
// A wait shorter than this shows nothing.
inline constexpr int kShowWaitAfterMs = 1000;

QString defaultPassword();

// The attributes the program's password is stored under, as the password
// tool, QtKeychain (the tool's earlier self) and `secret-tool store ...
// user database-password server duty-roster type plaintext` write them.
QMap<QString, QString> storedAttributes();

// What the answer of the secret store means for the program.
Outcome outcomeOf(SecretServiceLookup::Result result);

// What the user is told when the look-up gives no usable password; empty
// when nothing needs saying (they cancelled the wait themselves).
QString failureMessage(Outcome outcome);

// Tests give the password directly instead of asking the secret store.
void setForTests(std::optional<QString> password);
// The password tests gave, if any.
const std::optional<QString>& givenForTests();
}

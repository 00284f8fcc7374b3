/*
 * Turns the secret store's answers into what the program does about them: outcomeOf() reduces a
 * look-up result to an Outcome, and failureMessage() turns that into the text for the user. A
 * password given by tests sits in one static optional, which setForTests() replaces and
 * givenForTests() reads.
 */
#include "keyring/DatabasePassword.h"

namespace {
std::optional<QString>& injected()
{
    static std::optional<QString> password;
    return password;
}
}

QString DatabasePassword::defaultPassword()
{
    return QStringLiteral("kqt7.3");
}

QMap<QString, QString> DatabasePassword::storedAttributes()
{
    return {{QStringLiteral("user"), kKey},
            {QStringLiteral("server"), kService},
            {QStringLiteral("type"), QStringLiteral("plaintext")}};
}

void DatabasePassword::setForTests(std::optional<QString> password)
{
    injected() = std::move(password);
}

DatabasePassword::Outcome DatabasePassword::outcomeOf(SecretServiceLookup::Result result)
{
    using Result = SecretServiceLookup::Result;
    switch (result) {
    case Result::Found:
        return Outcome::Stored;
    case Result::NothingStored:
    case Result::NoStore:
        return Outcome::Default;
    case Result::NotAnswering:
        return Outcome::NotAnswering;
    case Result::Cancelled:
        return Outcome::Cancelled;
    // Pending is no final answer; it leaves the switch with Refused, which isUsable() rejects, so
    // the built-in default is not tried in its place.
    case Result::Refused:
    case Result::Pending:
        break;
    }
    return Outcome::Refused;
}

QString DatabasePassword::failureMessage(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Refused:
        return QStringLiteral("无法从密钥环读取数据库密码，载入人员表失败！");
    case Outcome::NotAnswering:
        return QStringLiteral("密钥环没有应答，载入人员表失败！");
    case Outcome::Stored:
    case Outcome::Default:
    case Outcome::Cancelled:
        break;
    }
    return QString();
}

const std::optional<QString>& DatabasePassword::givenForTests()
{
    return injected();
}

/*
 * Supplies the database password from the value tests injected or, without one, from an
 * asynchronous SecretServiceLookup. read() makes that look-up a blocking call by running a local
 * event loop, with a wait box once the wait lasts. outcomeOf() then maps the result, and the
 * outcome alone decides whether the stored secret, the built-in default or an empty SecretText is
 * returned.
 */
#include "app/DatabasePassword.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <memory>

namespace {
std::optional<QString>& injected()
{
    static std::optional<QString> password;
    return password;
}

const QString kWaitCaption = QStringLiteral("等待密钥环");
const QString kWaitingText = QStringLiteral("正在等待密钥环应答……");
const QString kUnlockText = QStringLiteral("请在密钥环的对话框中解锁，正在等待……");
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
    // The default password is used only when nothing is stored or there is no store, not after a
    // refusal, a timeout or a cancel.
    case Result::NothingStored:
    case Result::NoStore:
        return Outcome::Default;
    case Result::NotAnswering:
        return Outcome::NotAnswering;
    case Result::Cancelled:
        return Outcome::Cancelled;
    case Result::Refused:
    // Still Pending once the loop has ended, as when the program quits: counted as Refused, so no
    // password is returned.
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
    // Empty means there is nothing to tell; MainWindow::takeRoster then shows no box.
    return QString();
}

DatabasePassword::Lookup DatabasePassword::read()
{
    if (injected())
        return {Outcome::Stored, SecretText::copyOf(*injected())};

    SecretServiceLookup lookup(QDBusConnection::sessionBus(), storedAttributes(),
                               {kAnswerBoundMs, kUnlockPromptBoundMs});

    // The box is made only when the wait lasts: most starts never need it.
    std::unique_ptr<QProgressDialog> waitBox;
    // Remembers a prompt that comes up before the box exists, so that the box opens with the
    // unlock text.
    bool prompting = false;
    QTimer showTimer;
    showTimer.setSingleShot(true);
    QObject::connect(&showTimer, &QTimer::timeout, &lookup, [&] {
        waitBox = std::make_unique<QProgressDialog>(prompting ? kUnlockText : kWaitingText, QStringLiteral("取消"), 0, 0);
        waitBox->setWindowTitle(kWaitCaption);
        waitBox->setAutoClose(false);
        waitBox->setAutoReset(false);
        waitBox->reset(); // stops the box's own timer: it is shown here
        QObject::connect(waitBox.get(), &QProgressDialog::canceled, &lookup, &SecretServiceLookup::cancel);
        waitBox->show();
    });
    QObject::connect(&lookup, &SecretServiceLookup::promptShown, &lookup, [&] {
        prompting = true;
        if (waitBox)
            waitBox->setLabelText(kUnlockText);
    });

    QEventLoop loop;
    QObject::connect(&lookup, &SecretServiceLookup::finished, &loop, &QEventLoop::quit);
    lookup.start();
    // A look-up that start() already finished has spent its quit() before the loop runs; exec()
    // would then wait for a signal that has already passed.
    if (lookup.result() == SecretServiceLookup::Result::Pending) {
        showTimer.start(kShowWaitAfterMs);
        loop.exec();
    }
    showTimer.stop();
    waitBox.reset();

    const Outcome outcome = outcomeOf(lookup.result());
    if (outcome == Outcome::Stored)
        return {outcome, lookup.takeSecret()};
    if (outcome == Outcome::Default)
        return {outcome, SecretText::copyOf(defaultPassword())};
    return {outcome, SecretText()};
}

#include "keyring/BackgroundPasswordLookup.h"

#include "keyring/DatabasePassword.h"
#include "keyring/SecretServiceLookup.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <memory>

namespace {
const QString kWaitCaption = QStringLiteral("等待密钥环");
const QString kWaitingText = QStringLiteral("正在等待密钥环应答……");
const QString kUnlockText = QStringLiteral("请在密钥环的对话框中解锁，正在等待……");

using DatabasePassword::Lookup;
using DatabasePassword::Outcome;
}

BackgroundPasswordLookup::~BackgroundPasswordLookup() = default;

DatabasePassword::Lookup BackgroundPasswordLookup::run()
{
    Lookup lookup;
    if (const std::optional<QString>& given = DatabasePassword::givenForTests()) {
        lookup = {Outcome::Stored, SecretText::copyOf(*given)};
    } else {
        // Made first, so that this thread has its event dispatcher before the
        // look-up's replies and timers need one.
        QEventLoop loop;
        SecretServiceLookup store(QDBusConnection::sessionBus(), DatabasePassword::storedAttributes(),
                                  {DatabasePassword::kAnswerBoundMs, DatabasePassword::kUnlockPromptBoundMs});
        connect(&store, &SecretServiceLookup::promptShown, this, [this] {
            {
                const std::lock_guard lock(mutex_);
                if (phase_ == Phase::Asking)
                    phase_ = Phase::Prompting;
            }
            emit promptShown();
        }, Qt::DirectConnection);
        connect(&store, &SecretServiceLookup::finished, &loop, &QEventLoop::quit);
        bool cancelledBefore;
        {
            const std::lock_guard lock(mutex_);
            cancelledBefore = phase_ == Phase::Cancelled;
            if (!cancelledBefore) {
                phase_ = Phase::Asking;
                running_ = &store;
            }
        }
        if (!cancelledBefore) {
            store.start();
            if (store.result() == SecretServiceLookup::Result::Pending)
                loop.exec();
        }
        const std::lock_guard lock(mutex_);
        running_ = nullptr;
        const Outcome outcome = cancelledBefore ? Outcome::Cancelled : DatabasePassword::outcomeOf(store.result());
        if (outcome == Outcome::Stored)
            lookup = {outcome, store.takeSecret()};
        else if (outcome == Outcome::Default)
            lookup = {outcome, SecretText::copyOf(DatabasePassword::defaultPassword())};
        else
            lookup = {outcome, SecretText()};
    }
    {
        // A 取消 that came first wins, even over an answer that was on its
        // way: once the user has stopped the start, the file is not opened.
        const std::lock_guard lock(mutex_);
        if (phase_ == Phase::Cancelled)
            lookup = {Outcome::Cancelled, SecretText()};
        phase_ = Phase::Answered;
    }
    emit answered();
    return lookup;
}

void BackgroundPasswordLookup::cancel()
{
    const std::lock_guard lock(mutex_);
    if (phase_ == Phase::Answered)
        return;
    phase_ = Phase::Cancelled;
    if (running_) {
        // The look-up belongs to its own thread: it is told there. Should it
        // end first, the request goes with it.
        SecretServiceLookup* store = running_;
        QMetaObject::invokeMethod(store, [store] { store->cancel(); }, Qt::QueuedConnection);
    }
}

bool BackgroundPasswordLookup::isPrompting() const
{
    const std::lock_guard lock(mutex_);
    return phase_ == Phase::Prompting;
}

void BackgroundPasswordLookup::waitForAnswer()
{
    QEventLoop loop;
    // Connected before looking, so that an answer in between is not missed.
    connect(this, &BackgroundPasswordLookup::answered, &loop, &QEventLoop::quit, Qt::QueuedConnection);

    // The box is made only when the wait lasts: most starts never need it.
    std::unique_ptr<QProgressDialog> waitBox;
    bool prompting = false;
    QTimer showTimer;
    showTimer.setSingleShot(true);
    connect(&showTimer, &QTimer::timeout, &loop, [&] {
        waitBox = std::make_unique<QProgressDialog>(prompting ? kUnlockText : kWaitingText, QStringLiteral("取消"), 0, 0);
        waitBox->setWindowTitle(kWaitCaption);
        waitBox->setAutoClose(false);
        waitBox->setAutoReset(false);
        waitBox->reset(); // stops the box's own timer: it is shown here
        connect(waitBox.get(), &QProgressDialog::canceled, &loop, [this] { cancel(); });
        waitBox->show();
    });
    connect(this, &BackgroundPasswordLookup::promptShown, &loop, [&] {
        prompting = true;
        if (waitBox)
            waitBox->setLabelText(kUnlockText);
    }, Qt::QueuedConnection);

    {
        // The prompt may have come up before this thread began to wait.
        const std::lock_guard lock(mutex_);
        if (phase_ == Phase::Answered)
            return;
        prompting = phase_ == Phase::Prompting;
    }
    showTimer.start(DatabasePassword::kShowWaitAfterMs);
    loop.exec();
    showTimer.stop();
    waitBox.reset();
    // Without the answer, the loop ended because every loop of the program
    // was told to end (a termination signal): the look-up stops as its 取消
    // stops it, so that the program does not wait out the store's bound.
    bool answered;
    {
        const std::lock_guard lock(mutex_);
        answered = phase_ == Phase::Answered;
    }
    if (!answered)
        cancel();
}

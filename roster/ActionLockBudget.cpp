#include "roster/ActionLockBudget.h"

#include "roster/RosterConnection.h"
#include "ui/InputGuard.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>

#include <thread>
#include <utility>

namespace {
// As the statements' own wait: often enough to find the short gaps between
// another copy's writes.
constexpr auto kLookInterval = std::chrono::milliseconds(2);
static_assert(ActionLockBudget::kLockWait == std::chrono::milliseconds(RosterConnection::kLockWaitMs));
}

ActionLockBudget::ActionLockBudget()
{
    if (LockWait::current())
        return;
    LockWait::current() = this;
    inOwnRight_ = true;
}

ActionLockBudget::ActionLockBudget(Afresh)
    : inOwnRight_(true)
    , before_(std::exchange(LockWait::current(), this))
{
}

ActionLockBudget::~ActionLockBudget()
{
    if (!inOwnRight_)
        return;
    LockWait::current() = before_;
    endWaiting();
}

void ActionLockBudget::showWaiting()
{
    if (guard_)
        return;
    guard_ = std::make_unique<InputGuard>(nullptr);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait's own repainting never blocks; an event loop that is about
    // to block waits for the user, and the user must reach it.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        endOnIdle_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                                      [this] { endWaiting(); });
}

void ActionLockBudget::endWaiting()
{
    QObject::disconnect(endOnIdle_);
    if (!guard_)
        return;
    guard_.reset();
    QApplication::restoreOverrideCursor();
}

bool ActionLockBudget::waitOnce(int attempt)
{
    const auto now = std::chrono::steady_clock::now();
    // From one look to the next is waiting, whatever happened in between.
    if (attempt > 0)
        waited_ += now - lastLook_;
    lastLook_ = now;
    if (waited_ >= kLockWait)
        return false;
    showWaiting();
    // The windows repaint (and a window manager's close is heard) while the
    // action waits; the guard keeps the user's input away from them.
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(kLookInterval);
    return true;
}

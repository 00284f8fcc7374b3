#pragma once

#include "roster/LockWait.h"

#include <QMetaObject>

#include <chrono>
#include <memory>

class InputGuard;

// One action of the user's (a press of 排班, 删除, 添加 …) and every read and
// write it makes: together they wait at most kLockWaitMs for other
// programs' locks, however many statements they are. While a statement
// waits, the mouse shows the wait cursor at once and the windows repaint;
// no input reaches them. The wait's signs go as soon as an event loop
// waits for the user again (the action's own message or dialog, or the
// end of the action), so that what the action shows next takes input.
// Lives on the UI thread for the action's length; one made inside another
// changes nothing, unless it is made afresh.
class ActionLockBudget : public LockWait {
public:
    static constexpr std::chrono::milliseconds kLockWait{3000};

    // For a step that the user starts again and again within one action
    // (each save of the add dialog): its waits are its own, so that one
    // step that waited in vain leaves the next one its whole wait. The
    // running budget takes over again when it ends.
    struct Afresh {};

    ActionLockBudget();
    explicit ActionLockBudget(Afresh);
    ~ActionLockBudget() override;
    ActionLockBudget(const ActionLockBudget&) = delete;
    ActionLockBudget& operator=(const ActionLockBudget&) = delete;

    bool waitOnce(int attempt) override;

    // How long the action has waited so far.
    std::chrono::steady_clock::duration waited() const { return waited_; }

private:
    void showWaiting();
    void endWaiting();

    bool inOwnRight_ = false; // false when another budget was already running
    LockWait* before_ = nullptr; // the budget running when one made afresh began
    std::chrono::steady_clock::duration waited_{};
    std::chrono::steady_clock::time_point lastLook_;
    std::unique_ptr<InputGuard> guard_; // with the wait cursor, while a wait shows
    QMetaObject::Connection endOnIdle_;
};

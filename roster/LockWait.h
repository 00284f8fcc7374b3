#pragma once

#include <utility>

// What an access to the roster file does while another program holds its
// lock, for the thread that set it: waits a moment more and says true, or
// says false to give up. Without one, every statement waits up to
// RosterConnection::kLockWaitMs on its own.
class LockWait {
public:
    virtual ~LockWait() = default;
    // Called again and again while one statement finds the file locked;
    // attempt is 0 on the first call of each statement's wait.
    virtual bool waitOnce(int attempt) = 0;

    // The running thread's, or nullptr.
    static LockWait*& current()
    {
        thread_local LockWait* wait = nullptr;
        return wait;
    }
};

// The busy handler of every connection to the roster file: waits as the
// running thread's LockWait says, or up to RosterConnection::kLockWaitMs
// a statement where none is set.
int waitForRosterLock(void* unused, int attempt);

// For its lifetime on this thread, every access gives up at the first lock
// it meets: for looks that must never hold the window up.
class NoLockWait : public LockWait {
public:
    NoLockWait() : before_(std::exchange(LockWait::current(), this)) {}
    ~NoLockWait() override { LockWait::current() = before_; }
    NoLockWait(const NoLockWait&) = delete;
    NoLockWait& operator=(const NoLockWait&) = delete;
    bool waitOnce(int) override { return false; }

private:
    LockWait* before_;
};

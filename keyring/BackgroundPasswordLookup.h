#pragma once

#include "keyring/PasswordLookup.h"

#include <QObject>

#include <mutex>

class SecretServiceLookup;

// The database password looked up in the desktop's secret store on a thread
// other than the UI thread, with an event loop of that thread's own, so that
// the look-up needs nothing of the UI thread and the file can be keyed
// straight after it, on the same thread. The UI thread meanwhile goes on
// with its work and then waits for the answer: from
// DatabasePassword::kShowWaitAfterMs on, a box says what the program waits
// for, and its 取消 stops the look-up.
//
// This object lives on the UI thread; run() is the one member called on
// the other thread. Its signals are emitted there and reach receivers on
// the UI thread queued.
class BackgroundPasswordLookup : public QObject, public PasswordSource {
    Q_OBJECT

public:
    BackgroundPasswordLookup() = default;
    ~BackgroundPasswordLookup() override;

    // Asks the secret store and returns its answer (or the password tests
    // gave).
    DatabasePassword::Lookup run() override;
    // Shows the wait box while the wait lasts; a wait ended by the end of
    // every event loop (a termination signal) stops the look-up.
    void waitForAnswer() override;
    // An unlock prompt that is up is dismissed.
    void cancel() override;
    // Whether the store's unlock prompt has come up (and the answer is not
    // in yet).
    bool isPrompting() const override;

signals:
    void answered();
    // The store put up a prompt: the wait is now the user's.
    void promptShown();

private:
    enum class Phase {
        Waiting,   // run() has not begun to ask
        Asking,    // run() waits for the store
        Prompting, // the same, with the store's unlock prompt up
        Cancelled, // stopped before an answer; run() answers Cancelled
        Answered,
    };

    mutable std::mutex mutex_;
    Phase phase_ = Phase::Waiting;
    SecretServiceLookup* running_ = nullptr; // the store's look-up, while it is asked
};

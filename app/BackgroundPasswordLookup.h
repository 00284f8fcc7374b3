#pragma once

#include "app/PasswordLookup.h"

#include <QObject>

#include <mutex>

class SecretServiceLookup;

// The database password looked up on a thread other than the UI thread,
// with an event loop of that thread's own, so that the look-up needs
// nothing of the UI thread and the file can be keyed straight after it,
// on the same thread. The UI thread meanwhile goes on with its work and
// then waits for the answer: from DatabasePassword::kShowWaitAfterMs on, a
// box says what the program waits for, and its 取消 stops the look-up.
//
// This object lives on the UI thread; run() is the one member called on
// the other thread. Its signals are emitted there and reach receivers on
// the UI thread queued.
class BackgroundPasswordLookup : public QObject {
    Q_OBJECT

public:
    BackgroundPasswordLookup() = default;
    ~BackgroundPasswordLookup() override;

    // On the look-up's thread: asks the secret store and returns its answer
    // (or the password tests gave). Once.
    DatabasePassword::Lookup run();

    // On the UI thread: returns once run() has its answer, showing the wait
    // box while it lasts.
    void waitForAnswer();

    // Stops the look-up unless its answer is in already; an unlock prompt
    // that is up is dismissed. Any thread.
    void cancel();

    // Whether the store's unlock prompt has come up (and the answer is not
    // in yet). Any thread.
    bool isPrompting() const;

signals:
    void answered();
    // The store put up a prompt: the wait is now the user's.
    void promptShown();

private:
    mutable std::mutex mutex_;
    SecretServiceLookup* running_ = nullptr; // while run() waits for the store
    bool prompting_ = false; // the store's unlock prompt is up
    bool cancelled_ = false;
    bool answered_ = false;
};

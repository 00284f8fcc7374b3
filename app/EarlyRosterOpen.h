#pragma once

#include "keyring/PasswordLookup.h"
#include "roster/RosterConnection.h"

#include <QString>

#include <future>
#include <memory>
#include <thread>

// The start-up's open of the roster file, begun before the main window is
// built, so that the slow part of the start (the password look-up and
// SQLCipher's key derivation at the first read, tens of milliseconds by
// design) runs while the UI thread builds the window. From construction on
// a thread of its own looks the password up, opens the file keyed with it
// when it is usable, checks the key and wipes the password; then it hands
// the connection over and never touches it again. finish() is where the UI
// thread, once the window is built, waits for it (with the keyring's wait
// box when the store keeps it waiting) and takes the connection over.
class EarlyRosterOpen {
public:
    struct Result {
        DatabasePassword::Outcome password = DatabasePassword::Outcome::Default;
        // Open when the password was usable and opened the file; the file
        // is never tried with a password that is not.
        RosterConnection connection;
    };

    // Starts the look-up and the open at once. With prepareWhenMissing, a
    // missing file is first prepared as an empty roster keyed with the
    // password looked up (a user's first start of an installed program).
    EarlyRosterOpen(const QString& fileName, std::unique_ptr<PasswordSource> password,
                    bool prepareWhenMissing = false);
    // An open never finished is stopped: its look-up cancelled, its
    // connection closed on this thread once the worker has ended.
    ~EarlyRosterOpen();
    EarlyRosterOpen(const EarlyRosterOpen&) = delete;
    EarlyRosterOpen& operator=(const EarlyRosterOpen&) = delete;

    // Whether the look-up and the open are still under way.
    bool isUnderWay() const;
    // Whether the look-up now waits on the keyring's unlock prompt.
    bool isPrompting() const { return password_->isPrompting(); }

    // UI thread, once: the outcome of the look-up and, when its password
    // was usable, the connection (open when the file opened with it).
    Result finish();

    // What the worker does with a usable password: opens the file keyed
    // with it and wipes it, whether the file opened or not (once the file
    // is keyed, the program has no more use for it).
    static RosterConnection openKeyed(const QString& fileName, SecretText& password);

private:
    // Declared first, so that it outlives the thread that uses it.
    std::unique_ptr<PasswordSource> password_;
    std::future<Result> result_;
    std::thread worker_;
    bool finished_ = false;
};

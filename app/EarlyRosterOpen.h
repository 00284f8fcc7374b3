#pragma once

#include "app/PasswordLookup.h"
#include "roster/RosterConnection.h"

#include <QString>

#include <functional>
#include <future>
#include <thread>

// The roster file opened on a thread of its own, so that the slow part of
// the start-up (the password look-up and SQLCipher's key derivation at the
// first read, tens of milliseconds by design) runs while the UI thread
// builds the main window. The thread looks the password up, opens the file
// keyed with it when it is usable, checks the key and wipes the password;
// then it hands the connection over and never touches it again. take()
// receives it on the thread that asks, after the worker has ended.
class EarlyRosterOpen {
public:
    // Runs on the worker thread and gives the password to open with.
    using PasswordLookUp = std::function<DatabasePassword::Lookup()>;

    struct Result {
        DatabasePassword::Outcome password = DatabasePassword::Outcome::Default;
        // Open when the password was usable and opened the file; the file
        // is never tried with a password that is not.
        RosterConnection connection;
    };

    // Starts the worker at once.
    EarlyRosterOpen(const QString& fileName, PasswordLookUp lookUp);
    // Waits for the worker; a result not taken is dropped (the connection
    // closed) on this thread.
    ~EarlyRosterOpen();
    EarlyRosterOpen(const EarlyRosterOpen&) = delete;
    EarlyRosterOpen& operator=(const EarlyRosterOpen&) = delete;

    // Whether take() would return at once.
    bool isReady() const;
    // Waits until the worker has ended and hands its result over. Once.
    Result take();

private:
    std::future<Result> result_;
    std::thread worker_;
};

#pragma once

#include "app/BackgroundPasswordLookup.h"
#include "app/EarlyRosterOpen.h"

#include <QString>

// The start-up's open of the roster file, begun before the main window is
// built: the password look-up and the keyed open run on a thread of their
// own from construction on; finish() is where the UI thread, once the
// window is built, waits for them (with the keyring's wait box when the
// store keeps it waiting) and takes the connection over.
class StartupRosterOpen {
public:
    explicit StartupRosterOpen(const QString& fileName);
    // An open never finished is stopped: its look-up cancelled, its
    // connection closed.
    ~StartupRosterOpen();
    StartupRosterOpen(const StartupRosterOpen&) = delete;
    StartupRosterOpen& operator=(const StartupRosterOpen&) = delete;

    // Whether the look-up and the open are still under way.
    bool isUnderWay() const { return !open_.isReady(); }
    // Whether the look-up now waits on the keyring's unlock prompt.
    bool isPrompting() const { return password_.isPrompting(); }

    // UI thread, once: the outcome of the look-up and, when its password
    // was usable, the connection (open when the file opened with it).
    EarlyRosterOpen::Result finish();

private:
    // Declared first, so that it outlives the thread that uses it.
    BackgroundPasswordLookup password_;
    EarlyRosterOpen open_;
    bool finished_ = false;
};

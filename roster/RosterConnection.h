#pragma once

#include <QString>

struct sqlite3;

// An opened, keyed and checked connection to a roster file that no store
// has taken yet. It may be opened on one thread and taken by a RosterStore
// on another: an SQLite connection belongs to no thread, it must only never
// be used by two at once, and whoever holds this object is its one user.
class RosterConnection {
public:
    // How long any access waits for another program's lock on the file
    // (another copy of this program, the sqlcipher client) before it fails.
    static constexpr int kLockWaitMs = 3000;

    RosterConnection() = default;
    ~RosterConnection();
    RosterConnection(RosterConnection&& other) noexcept;
    RosterConnection& operator=(RosterConnection&& other) noexcept;
    RosterConnection(const RosterConnection&) = delete;
    RosterConnection& operator=(const RosterConnection&) = delete;

    // Opens an existing file (never creates one) keyed with the password;
    // an empty password opens a plain, unencrypted file. Open only when the
    // file can really be read with that key. Keeps no copy of the password.
    // The connection waits up to kLockWaitMs for a lock held
    // elsewhere, from its first read on.
    static RosterConnection open(const QString& fileName, const QString& password);

    bool isOpen() const { return db_ != nullptr; }
    // Gives the connection up to its new owner, who closes it.
    sqlite3* release();

private:
    explicit RosterConnection(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

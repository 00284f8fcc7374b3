#pragma once

#include "roster/RosterFileMark.h"

#include <QString>

#include <optional>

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
    // file can really be read with that key, every page of it (SQLite's
    // quick_check). Keeps no copy of the password. A plain file without an
    // identity is given one (see RosterFileMark) where it can be written
    // at once and its roster's every row reads.
    // The connection waits up to kLockWaitMs for a lock held
    // elsewhere, from its first read on; a lock held longer leaves it busy.
    static RosterConnection open(const QString& fileName, const QString& password);

    bool isOpen() const { return db_ != nullptr && !busy_; }
    // Keyed, but another program held its lock on the file for the whole
    // wait of the first read: the file may be sound, and the read can be
    // tried again.
    bool isBusy() const { return busy_; }
    // One more try of the first read of a busy connection, without waiting:
    // open when it succeeds, still busy while the lock is held, closed when
    // the file cannot be read with the key.
    void tryFirstReadAgain();
    // Gives an open connection up to its new owner, who closes it; nullptr
    // when it is not open.
    sqlite3* release();
    // What told the opened file's content from another's when it was
    // opened; nothing where it could not be read.
    const std::optional<RosterFileMark>& mark() const { return mark_; }

private:
    explicit RosterConnection(sqlite3* db) : db_(db) {}
    // The first read, which tries the key and checks every page; on
    // SQLITE_BUSY the connection stays, busy.
    void readFirst();
    // A plain file's identity, added where it has none and can be written
    // without a wait, and its mark taken.
    void markPlainFile();
    void close();

    sqlite3* db_ = nullptr;
    bool busy_ = false;
    bool plain_ = false;
    std::optional<RosterFileMark> mark_;
};

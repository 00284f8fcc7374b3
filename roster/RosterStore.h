#pragma once

#include "roster/FileIdentity.h"
#include "roster/RosterConnection.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;
class RecordSet;

// The connection to the roster file (数据库连接): one SQLCipher database,
// opened once at start-up and kept open until the main window goes.
// No operation shows a message; every failure is a false result.
class RosterStore {
public:
    // How long any access waits for another program's lock on the file.
    static constexpr int kLockWaitMs = RosterConnection::kLockWaitMs;

    RosterStore() = default;
    ~RosterStore();
    RosterStore(const RosterStore&) = delete;
    RosterStore& operator=(const RosterStore&) = delete;

    // Opens an existing file (never creates one) keyed with the password;
    // an empty password opens a plain, unencrypted file. True only when the
    // file can really be read with that key. Keeps no copy of the password.
    // Every later access on the connection waits up to kLockWaitMs for a
    // lock held elsewhere.
    bool openStore(const QString& fileName, const QString& password);
    // Takes over a connection opened elsewhere, perhaps on another thread,
    // closing its own first. True when the connection given was open.
    bool adopt(RosterConnection connection);
    // An empty, unencrypted database that lives in memory only: for
    // measuring the store against the same work without a file.
    bool openInMemory();
    bool isOpen() const { return db_ != nullptr; }
    void close();

    // The file the connection was opened on, by the absolute path it was
    // opened by; kept after close, empty for a store in memory.
    QString fileName() const { return fileName_; }
    // Whether that path still names the file opened there (its device and
    // inode, taken when the connection was taken over, and the mark of its
    // content taken at the open). Gone or Replaced also when the store is
    // closed. Reads the file's mark without waiting for any lock.
    RosterFileFate fileFate() const;
    // SQLite's count of the changes other connections committed to the
    // file, read without waiting for a lock; nothing when the file is
    // locked or cannot be read.
    std::optional<qint64> dataVersion();

    // Binds the record sets to this connection, in the order given. A set's
    // binding is the set's own business: defined in RecordSet.cpp.
    void bindRecordSets(std::initializer_list<RecordSet*> sets);

    // Runs one command; the optional value is bound to its one parameter.
    bool execute(const QString& command, const std::optional<QVariant>& bound = std::nullopt);

    // Writes that must be all or nothing go between these two; a failed
    // commit rolls everything back. The write lock is taken at the begin, so
    // a transaction never has to turn a read lock into a write lock (which
    // SQLite refuses at once, without waiting, when another connection is
    // about to write).
    bool beginTransaction();
    bool commitTransaction();
    void rollbackTransaction();

    // A prepared statement for the SQL text, kept for the life of the
    // connection so that repeated look-ups do not parse it again. Reset and
    // with its bindings cleared; nullptr when the text cannot be prepared.
    sqlite3_stmt* prepared(const QString& sql);

    sqlite3* handle() const { return db_; }

private:
    // The commit hook: a commit into the opened file while another file
    // has been copied over it in place (or is being copied) would mix the
    // two, and is rolled back instead.
    static int refuseCommitIntoCopiedOver(void* store);

    sqlite3* db_ = nullptr;
    QString fileName_;
    std::optional<FileIdentity> identity_;
    std::optional<RosterFileMark> mark_;
    QHash<QString, sqlite3_stmt*> statements_;
};

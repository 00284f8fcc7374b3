#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

// What tells one roster file's content from another's, where a file copied
// over the opened one (cp other.db 值班人员.db) keeps its inode. An
// encrypted file begins with SQLCipher's salt, 16 random bytes drawn when
// the file was made, which no write, VACUUM or rekey changes. A plain file
// begins with SQLite's header text, the same in every file, so it carries
// 16 random bytes of its own in a table of one row: the statements below,
// part of every new roster and added to a plain file without them when it
// is opened for writing. Another copy of this program, or the sqlcipher
// client, changing the file leaves both as they are.
struct RosterFileMark {
    QByteArray head;     // the file's first 16 bytes
    QByteArray identity; // a plain file's stored identity; empty where it has none

    friend bool operator==(const RosterFileMark&, const RosterFileMark&) = default;

    // The mark of the file at the path, read straight from the file (its
    // bytes, not any connection's cache of them) by a connection that
    // takes no lock: it never waits for another program, never holds one
    // up, and leaves the locks of this process's own connections alone.
    // withIdentity reads a plain file's stored identity as well; where that
    // look finds none (it may have met another program writing the file),
    // the identity is read once more under a read lock, waiting for
    // another program's lock as any access does. Nothing when the file
    // cannot be read so far (missing, short, half written).
    static std::optional<RosterFileMark> read(const QString& path, bool withIdentity);

    // Whether the file at the path still carries this mark.
    bool isStillAt(const QString& path) const;
};

// Adds the identity table with its one row where either is missing; run
// inside one transaction.
inline const QStringList kMarkStatements = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS 文件标识 (标识 BLOB NOT NULL)"),
    QStringLiteral("INSERT INTO 文件标识 (标识) SELECT randomblob(16) "
                   "WHERE NOT EXISTS (SELECT 1 FROM 文件标识)"),
};

// The identity row of the database open on the connection: 16 bytes, or
// nothing where it has none (or it cannot be read).
std::optional<QByteArray> storedIdentity(sqlite3* db);

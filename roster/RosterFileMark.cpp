#include "roster/RosterFileMark.h"

#include "roster/LockWait.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

constexpr int kHeadBytes = 16;
constexpr int kIdentityBytes = 16;

// The file opened as unchanging: SQLite then takes no lock on it and looks
// for no journal. That holds for what is read here (the first bytes, and a
// table written only when the file was made), however another program
// writes to the rest meanwhile. Closing such a connection leaves the
// locks of this process's other connections on the file in place: SQLite
// keeps the descriptor open until they are let go.
sqlite3* openUnchanging(const QString& path)
{
    const QByteArray uri = "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding("/")
                           + "?immutable=1";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// A plain file's identity read under a read lock, by a connection of its
// own that waits for another program's lock as any access does: a look
// straight at the file can meet another program writing its pages (a
// commit that grows the file, a VACUUM), and find the file unreadable for
// a moment. Under the lock it reads whole, or is no roster of this kind.
std::optional<QByteArray> identityUnderLock(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    sqlite3_busy_handler(db, waitForRosterLock, nullptr);
    std::optional<QByteArray> identity = storedIdentity(db);
    sqlite3_close(db);
    return identity;
}

// The file's first bytes as they lie on the disk, past any cipher.
QByteArray headOf(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return {};
    char head[kHeadBytes];
    if (file->pMethods->xRead(file, head, kHeadBytes, 0) != SQLITE_OK)
        return {}; // shorter than that, or unreadable
    return QByteArray(head, kHeadBytes);
}

} // namespace

std::optional<QByteArray> storedIdentity(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 标识 FROM 文件标识 LIMIT 2", -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    std::optional<QByteArray> identity;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_BLOB
        && sqlite3_column_bytes(stmt, 0) == kIdentityBytes)
        identity = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, 0)), kIdentityBytes);
    // Exactly one row: a table someone filled otherwise names no one file.
    if (identity && sqlite3_step(stmt) != SQLITE_DONE)
        identity.reset();
    sqlite3_finalize(stmt);
    return identity;
}

std::optional<RosterFileMark> RosterFileMark::read(const QString& path, bool withIdentity)
{
    sqlite3* db = openUnchanging(path);
    if (!db)
        return std::nullopt;
    std::optional<RosterFileMark> mark;
    if (QByteArray head = headOf(db); !head.isEmpty()) {
        if (!withIdentity) {
            mark = RosterFileMark{head, {}};
        } else if (std::optional<QByteArray> identity = storedIdentity(db)) {
            mark = RosterFileMark{head, *identity};
        } else if ((identity = identityUnderLock(path))) {
            mark = RosterFileMark{head, *identity};
        }
    }
    sqlite3_close(db);
    return mark;
}

bool RosterFileMark::isStillAt(const QString& path) const
{
    return read(path, !identity.isEmpty()) == *this;
}

#include "roster/RosterStore.h"

#include "roster/RecordSet.h"
#include "roster/WipeMemory.h"

#include <QFileInfo>

#include <sqlite3.h>

RosterStore::~RosterStore()
{
    close();
}

void RosterStore::close()
{
    for (sqlite3_stmt* stmt : std::as_const(statements_))
        sqlite3_finalize(stmt);
    statements_.clear();
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

bool RosterStore::openStore(const QString& fileName, const QString& password)
{
    close();

    // Only a real, non-empty file can hold a roster: SQLite would take an
    // empty file, or a missing one, for a new database.
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() == 0)
        return false;

    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // SQLite waits for another connection's lock only when told to; without
    // this, a write of another copy of the program makes every access here
    // fail at once.
    sqlite3_busy_timeout(db, kLockWaitMs);
    if (!password.isEmpty()) {
        // SQLCipher keeps (and later wipes) a copy of its own; ours goes at once.
        QByteArray key = password.toUtf8();
        const int keyed = sqlite3_key(db, key.constData(), int(key.size()));
        wipeMemory(key.data(), size_t(key.size()));
        if (keyed != SQLITE_OK) {
            sqlite3_close(db);
            return false;
        }
    }
    // The key is only tried at the first read: a wrong key or a damaged file
    // fails here with "file is encrypted or is not a database".
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    db_ = db;
    return true;
}

bool RosterStore::openInMemory()
{
    close();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    db_ = db;
    return true;
}

void RosterStore::bindRecordSets(std::initializer_list<RecordSet*> sets)
{
    for (RecordSet* set : sets)
        set->bind(this);
}

sqlite3_stmt* RosterStore::prepared(const QString& sql)
{
    if (!db_)
        return nullptr;
    if (sqlite3_stmt* stmt = statements_.value(sql)) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return stmt;
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    statements_.insert(sql, stmt);
    return stmt;
}

bool RosterStore::execute(const QString& command, const std::optional<QVariant>& bound)
{
    sqlite3_stmt* stmt = prepared(command);
    if (!stmt)
        return false;
    if (bound && sqlite3_bind_parameter_count(stmt) >= 1 && bindVariant(stmt, 1, *bound) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

bool RosterStore::beginTransaction()
{
    return db_ && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool RosterStore::commitTransaction()
{
    if (!db_)
        return false;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    rollbackTransaction();
    return false;
}

void RosterStore::rollbackTransaction()
{
    if (db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

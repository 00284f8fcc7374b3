#include "roster/RosterStore.h"

#include "roster/LockWait.h"
#include "roster/SqlValue.h"

#include <QFile>

#include <sqlite3.h>

#include <utility>

RosterStore::~RosterStore()
{
    close();
}

void RosterStore::close()
{
    // Statements go before the connection: sqlite3_close refuses with SQLITE_BUSY while one is
    // left unfinalized.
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
    return adopt(RosterConnection::open(fileName, password));
}

bool RosterStore::adopt(RosterConnection connection)
{
    close();
    const std::optional<RosterFileMark> mark = connection.mark();
    db_ = connection.release();
    if (!db_)
        return false;
    mark_ = mark;
    fileName_ = QFile::decodeName(sqlite3_db_filename(db_, "main"));
    identity_ = FileIdentity::of(fileName_);
    sqlite3_commit_hook(db_, refuseCommitIntoCopiedOver, this);
    // A transaction that outgrows the page cache (an import of many people)
    // would otherwise write its pages into the file before its commit, and
    // a rollback would write the old ones back: into another file copied
    // over this one meanwhile, which the commit hook cannot save then. Kept
    // in memory, the pages reach the file only once the hook has let them.
    sqlite3_exec(db_, "PRAGMA cache_spill = OFF", nullptr, nullptr, nullptr);
    return true;
}

RosterFileFate RosterStore::fileFate() const
{
    if (db_ && fileName_.isEmpty())
        return RosterFileFate::Same; // in memory: no file to lose
    return fateOf(db_ ? identity_ : std::nullopt, mark_, fileName_);
}

int RosterStore::refuseCommitIntoCopiedOver(void* store)
{
    // Only the inode the connection writes counts here: where the path names
    // another file, the one written lies elsewhere, and mixes with nothing.
    const auto* self = static_cast<const RosterStore*>(store);
    const bool copiedOver = self->mark_ && FileIdentity::of(self->fileName_) == self->identity_
                            && !self->mark_->isStillAt(self->fileName_);
    return copiedOver ? 1 : 0;
}

std::optional<qint64> RosterStore::dataVersion()
{
    const NoLockWait noWait;
    sqlite3_stmt* stmt = prepared(QStringLiteral("PRAGMA data_version"));
    if (!stmt)
        return std::nullopt;
    std::optional<qint64> version;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0);
    // Left on its row, the statement would stay active and could hold a read transaction open.
    sqlite3_reset(stmt);
    return version;
}

bool RosterStore::openInMemory()
{
    close();
    fileName_.clear();
    identity_.reset();
    mark_.reset();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    db_ = db;
    return true;
}

sqlite3_stmt* RosterStore::prepared(const QString& sql)
{
    if (!db_)
        return nullptr;
    // The same text yields the same statement, so a caller must finish with it before asking for
    // that text again.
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
    // A value given to a command without parameters is ignored.
    if (bound && sqlite3_bind_parameter_count(stmt) >= 1 && bindVariant(stmt, 1, *bound) != SQLITE_OK)
        return false;
    int rc;
    // Rows are stepped over unread; only reaching SQLITE_DONE counts as success.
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
    // A COMMIT refused as busy leaves the transaction open, and the next BEGIN would fail.
    rollbackTransaction();
    return false;
}

void RosterStore::rollbackTransaction()
{
    // Some errors make SQLite roll back by itself; autocommit is then on again and there is
    // nothing left to undo.
    if (db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

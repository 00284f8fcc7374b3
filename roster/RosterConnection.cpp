#include "roster/RosterConnection.h"

#include "keyring/WipeMemory.h"
#include "roster/LockWait.h"
#include "roster/RosterFileMark.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <chrono>
#include <thread>
#include <utility>

namespace {

// SQLite's own timeout sleeps longer and longer between tries, up to 100 ms.
// Another copy of the program that stores person after person holds its
// lock almost all the time, and a reader that looks that seldom can miss
// every short gap between two of its writes until the wait runs out.
// Looking every 2 ms finds those gaps, within the same bound.
constexpr auto kLockRetryInterval = std::chrono::milliseconds(2);

// SQLite's own check of every page of the file, table and indexes alike,
// stopped at the first fault. SQLITE_OK when the file is sound, SQLITE_BUSY
// while another program's lock keeps it from being read, anything else
// when it cannot be read (a wrong key, a damaged page).
int checkEveryPage(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            rc = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") == 0
                     && sqlite3_step(stmt) == SQLITE_DONE
                 ? SQLITE_OK
                 : SQLITE_CORRUPT;
        else if (rc != SQLITE_BUSY)
            rc = SQLITE_CORRUPT;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Whether every row of the roster's table reads, every field of it. A page
// may be sound and a record on it damaged, which SQLite's own check of the
// pages does not see: such a file is refused once the list is read, and
// must not have been written to by then.
bool rosterReadsWhole(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT * FROM 值班人员", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// Gives a plain file its identity, in one transaction; a failure leaves the
// file as it was.
int addIdentity(sqlite3* db)
{
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const QString& statement : kMarkStatements)
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

} // namespace

int waitForRosterLock(void*, int attempt)
{
    // An action of the user's shares one wait among all its statements.
    if (LockWait* shared = LockWait::current())
        return shared->waitOnce(attempt) ? 1 : 0;
    thread_local std::chrono::steady_clock::time_point waitingSince;
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0)
        waitingSince = now;
    if (now - waitingSince >= std::chrono::milliseconds(RosterConnection::kLockWaitMs))
        return 0;
    std::this_thread::sleep_for(kLockRetryInterval);
    return 1;
}

RosterConnection::~RosterConnection()
{
    close();
}

RosterConnection::RosterConnection(RosterConnection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr))
    , busy_(std::exchange(other.busy_, false))
    , plain_(other.plain_)
    , mark_(std::exchange(other.mark_, std::nullopt))
{
}

RosterConnection& RosterConnection::operator=(RosterConnection&& other) noexcept
{
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        busy_ = std::exchange(other.busy_, false);
        plain_ = other.plain_;
        mark_ = std::exchange(other.mark_, std::nullopt);
    }
    return *this;
}

void RosterConnection::close()
{
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
    busy_ = false;
}

sqlite3* RosterConnection::release()
{
    if (!isOpen())
        return nullptr;
    return std::exchange(db_, nullptr);
}

void RosterConnection::readFirst()
{
    // The key is only tried at the first read (the slow part: SQLCipher
    // derives the key here): a wrong key fails with "file is encrypted or is
    // not a database". That read is a check of every page, so that a file
    // that cannot be read whole (a damaged page of the table or of its
    // index) is never opened, and nothing is ever written into it.
    const int rc = checkEveryPage(db_);
    if (rc == SQLITE_OK && plain_)
        markPlainFile();
    busy_ = rc == SQLITE_BUSY;
    if (rc != SQLITE_OK && !busy_)
        close();
}

void RosterConnection::markPlainFile()
{
    std::optional<QByteArray> identity = storedIdentity(db_);
    if (!identity && !sqlite3_db_readonly(db_, "main") && rosterReadsWhole(db_)) {
        // Not worth a wait: a file another program keeps locked now gets
        // its identity at a later open.
        const NoLockWait noWait;
        addIdentity(db_);
        identity = storedIdentity(db_);
    }
    // Without one (write-protected, or locked just now) the file is told
    // apart by its place and its header alone.
    mark_ = RosterFileMark::read(QFile::decodeName(sqlite3_db_filename(db_, "main")), identity.has_value());
}

void RosterConnection::tryFirstReadAgain()
{
    if (!busy_)
        return;
    sqlite3_busy_handler(db_, nullptr, nullptr);
    readFirst();
    if (db_)
        sqlite3_busy_handler(db_, waitForRosterLock, nullptr);
}

RosterConnection RosterConnection::open(const QString& fileName, const QString& password)
{
    // Only a real, non-empty file can hold a roster: SQLite would take an
    // empty file, or a missing one, for a new database.
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() == 0)
        return {};

    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    RosterConnection connection(db);
    connection.plain_ = password.isEmpty();
    // An encrypted file's mark is its salt, taken before the key is: should
    // another file be copied over it in between, the mark is the old one and
    // the connection the new one's, and the first look tells them apart.
    if (!connection.plain_)
        connection.mark_ = RosterFileMark::read(info.absoluteFilePath(), false);
    // SQLite waits for another connection's lock only when told to; without
    // this, a write of another copy of the program makes every access here
    // fail at once.
    sqlite3_busy_handler(db, waitForRosterLock, nullptr);
    if (!password.isEmpty()) {
        // SQLCipher keeps (and later wipes) a copy of its own; ours goes at once.
        QByteArray key = password.toUtf8();
        const int keyed = sqlite3_key(db, key.constData(), int(key.size()));
        wipeMemory(key.data(), size_t(key.size()));
        if (keyed != SQLITE_OK)
            return {};
    }
    connection.readFirst();
    return connection;
}

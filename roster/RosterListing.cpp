#include "roster/RosterListing.h"

#include "roster/RosterStore.h"

#include <sqlite3.h>

#include <limits>

namespace {

// The reads made while it lives see one state of the file: the read lock
// the first of them takes is held to the end, so that no other connection
// commits in between. Inside a transaction already open, that one serves.
class OneState {
public:
    explicit OneState(RosterStore& store)
        : db_(store.handle())
    {
        if (db_ && sqlite3_get_autocommit(db_))
            began_ = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~OneState()
    {
        if (began_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    OneState(const OneState&) = delete;
    OneState& operator=(const OneState&) = delete;

    bool holds() const { return db_ && !sqlite3_get_autocommit(db_); }

private:
    sqlite3* db_;
    bool began_ = false;
};

// Read after a read of the table, under the lock it took.
std::optional<qint64> versionOf(RosterStore& store, const OneState& state)
{
    return state.holds() ? store.dataVersion() : std::nullopt;
}

} // namespace

RosterListing::RosterListing(RosterStore& store, RecordSet& set)
    : store_(store)
    , set_(set)
{
}

std::optional<QVector<ListedPerson>> RosterListing::readAll()
{
    const OneState state(store_);
    std::optional<QVector<ListedPerson>> people = listPersons(set_);
    if (people)
        listedVersion_ = versionOf(store_, state);
    return people;
}

std::optional<RosterListing::Appended> RosterListing::readAppended(std::optional<qint64> lastListed)
{
    const OneState state(store_);
    // Takes the read lock (waiting as any read does), so that the version
    // read next belongs to what is read here.
    sqlite3_stmt* stmt = store_.prepared(QStringLiteral("SELECT max(rowid) FROM 值班人员"));
    if (!stmt)
        return std::nullopt;
    const bool stepped = sqlite3_step(stmt) == SQLITE_ROW;
    const bool noRows = stepped && sqlite3_column_type(stmt, 0) == SQLITE_NULL;
    const qint64 maxRowId = stepped ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_reset(stmt);
    if (!stepped)
        return std::nullopt;
    const std::optional<qint64> version = versionOf(store_, state);
    // With the largest row id taken, SQLite gives new rows random ones,
    // which may lie among the listed rows.
    if (!listedVersion_ || version != listedVersion_ || (!noRows && maxRowId == std::numeric_limits<qint64>::max()))
        return Appended{};
    std::optional<QVector<ListedPerson>> people = listPersons(set_, lastListed);
    if (!people)
        return std::nullopt;
    return Appended{true, std::move(*people)};
}

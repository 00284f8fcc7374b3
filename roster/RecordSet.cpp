/*
 * Reads tables and queries of the roster file into memory and appends rows to tables. An open runs
 * a statement to its end and copies every row, so the cursor and the field reads afterwards never
 * touch the file. A long listing goes another way, handed over row by row with nothing kept. New
 * rows pass through one pending row: addRow begins it, setField fills it, and saveRow or the next
 * addRow inserts it.
 */
#include "roster/RecordSet.h"

#include "roster/FieldText.h"
#include "roster/RosterStore.h"

#include <sqlite3.h>

#include <cstring>

// Until this has run, a set has no store and every open returns false. The sets keep a bare
// pointer, so the store must outlive their use of it.
void RosterStore::bindRecordSets(std::initializer_list<RecordSet*> sets)
{
    for (RecordSet* set : sets)
        set->bind(this);
}

namespace {

// Posts and genders repeat from row to row: the few texts already read are
// shared rather than made and kept again for every row.
class RepeatedTexts {
public:
    QString text(sqlite3_stmt* stmt, int column, ColumnKind kind)
    {
        // Only stored text outside a date-time column is taken as it is; all else is converted by
        // fieldText, which needs the column's kind.
        if (sqlite3_column_type(stmt, column) != SQLITE_TEXT || kind == ColumnKind::DateTime)
            return fieldText(readColumn(stmt, column), kind);
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        for (const auto& [raw, text] : seen_)
            if (raw.size() == size && std::memcmp(raw.constData(), bytes, size_t(size)) == 0)
                return text;
        QString text = QString::fromUtf8(bytes, size);
        // The first eight different texts stay and none is pushed out: a column of all-different
        // names costs at most eight comparisons a row, and its later texts are decoded each time.
        if (seen_.size() < kKept)
            seen_.emplace_back(QByteArray(bytes, size), text);
        return text;
    }

private:
    static constexpr std::size_t kKept = 8;
    std::vector<std::pair<QByteArray, QString>> seen_;
};

} // namespace

bool RecordSet::openTable(const QString& table)
{
    return openTableWhere(table, QString());
}

bool RecordSet::openTableToAppend(const QString& table)
{
    // The condition is false for every row, so the read ends at once, yet the statement still
    // tells the table's columns, which setField needs.
    return openTableWhere(table, QStringLiteral(" WHERE 0"));
}

bool RecordSet::openTableWhere(const QString& table, const QString& where)
{
    // Closing first means a failed open leaves the set closed, never showing the table before it;
    // a row still pending is dropped unsaved.
    closeSet();
    if (!store_ || !store_->isOpen())
        return false;
    const QString sql =
        QStringLiteral("SELECT rowid, * FROM %1%2 ORDER BY rowid").arg(quotedIdentifier(table), where);
    sqlite3_stmt* stmt = store_->prepared(sql);
    if (!stmt || !snapshot(stmt, true))
        return false;
    // Set only after a full read: addRow refuses while this is empty, as it is after openQuery.
    table_ = table;
    return true;
}

bool RecordSet::readRows(const QString& table, const QStringList& fields,
                         const std::function<void(qint64, const QStringList&)>& onRow,
                         std::optional<qint64> afterRowId)
{
    closeSet();
    if (!store_ || !store_->isOpen())
        return false;
    const QString sql = QStringLiteral("SELECT rowid, * FROM %1%2 ORDER BY rowid")
                            .arg(quotedIdentifier(table), afterRowId ? QStringLiteral(" WHERE rowid > ?") : QString());
    sqlite3_stmt* stmt = store_->prepared(sql);
    if (!stmt || (afterRowId && sqlite3_bind_int64(stmt, 1, *afterRowId) != SQLITE_OK))
        return false;
    takeColumns(stmt, 1);
    std::vector<int> wanted; // column of the statement, -1 for none
    for (const QString& field : fields) {
        const int c = columnIndex(field);
        // The rowid is column 0 of the statement and is left out of columns_: a table's third
        // field has index 2 there and is column 3 here.
        wanted.push_back(c < 0 ? -1 : c + 1);
    }
    std::vector<ColumnKind> kinds;
    for (const int c : wanted)
        kinds.push_back(c < 0 ? ColumnKind::Plain : columns_[std::size_t(c - 1)].kind);
    std::vector<RepeatedTexts> texts(fields.size());
    QStringList row(fields.size());
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (std::size_t i = 0; i < wanted.size(); ++i)
            row[qsizetype(i)] = wanted[i] < 0 ? QString() : texts[i].text(stmt, wanted[i], kinds[i]);
        // A failure can still come after some rows were handed over, so the caller must not take
        // them for the whole table until the result is true.
        onRow(sqlite3_column_int64(stmt, 0), row);
    }
    sqlite3_reset(stmt);
    columns_.clear();
    return rc == SQLITE_DONE;
}

void RecordSet::takeColumns(sqlite3_stmt* stmt, int first)
{
    columns_.clear();
    const int count = sqlite3_column_count(stmt);
    for (int c = first; c < count; ++c) {
        // Null for a result that is no plain table column, such as count(*) in a query; it is then
        // classified by an empty type.
        const char* decl = sqlite3_column_decltype(stmt, c);
        columns_.push_back({QString::fromUtf8(sqlite3_column_name(stmt, c)),
                            columnKindOf(decl ? QString::fromUtf8(decl) : QString())});
    }
}

bool RecordSet::openQuery(const QString& query, const std::optional<QVariant>& bound)
{
    closeSet();
    if (!store_ || !store_->isOpen())
        return false;
    sqlite3_stmt* stmt = store_->prepared(query);
    if (!stmt)
        return false;
    if (bound && sqlite3_bind_parameter_count(stmt) >= 1 && bindVariant(stmt, 1, *bound) != SQLITE_OK)
        return false;
    return snapshot(stmt, false);
}

bool RecordSet::snapshot(sqlite3_stmt* stmt, bool firstColumnIsRowId)
{
    const int first = firstColumnIsRowId ? 1 : 0;
    const int count = sqlite3_column_count(stmt);
    takeColumns(stmt, first);
    // Everything is gathered in locals and put into the set only once the last row is read, so a
    // lock or a damaged page halfway leaves it closed and empty.
    std::vector<Column> columns = std::move(columns_);
    columns_.clear();
    std::vector<std::vector<SqlValue>> rows;
    std::vector<qint64> rowIds;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<SqlValue> row;
        row.reserve(columns.size());
        for (int c = first; c < count; ++c)
            row.push_back(readColumn(stmt, c));
        rows.push_back(std::move(row));
        rowIds.push_back(firstColumnIsRowId ? sqlite3_column_int64(stmt, 0) : -1);
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        return false;
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    rowIds_ = std::move(rowIds);
    cursor_ = 0;
    open_ = true;
    return true;
}

int RecordSet::columnIndex(const QString& field) const
{
    // Field names match in any letter case, as in SQL; the exact spelling,
    // which every caller uses, is tried first because it is cheaper.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == field)
            return int(i);
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString RecordSet::fieldText(const QString& field) const
{
    if (!open_)
        return QString();
    const int c = columnIndex(field);
    if (c < 0)
        return QString();
    // While a row is pending it hides the current one: a field not yet written reads as empty,
    // whatever the row under the cursor holds.
    if (pending_) {
        for (const auto& [index, text] : pending_->fields)
            if (index == c)
                return text;
        return QString();
    }
    if (isPastEnd())
        return QString();
    return ::fieldText(rows_[cursor_][std::size_t(c)], columns_[std::size_t(c)].kind);
}

qint64 RecordSet::currentRowId() const
{
    return (!open_ || isPastEnd() || pending_) ? -1 : rowIds_[cursor_];
}

void RecordSet::moveNext()
{
    // The cursor stops one past the last row: with 3 rows it goes 0, 1, 2, 3 and stays, and at 3
    // isPastEnd is true.
    if (open_ && cursor_ < rows_.size())
        ++cursor_;
}

void RecordSet::moveFirst()
{
    if (open_ && !rows_.empty())
        cursor_ = 0;
}

bool RecordSet::addRow()
{
    if (!open_ || table_.isEmpty())
        return false;
    // If the earlier row is refused, it is discarded and no new one begins, so the setField calls
    // that follow return false.
    if (pending_ && !storePending())
        return false;
    pending_ = PendingRow{};
    return true;
}

bool RecordSet::setField(const QString& field, const QString& text)
{
    if (!pending_)
        return false;
    const int c = columnIndex(field);
    if (c < 0)
        return false;
    for (auto& entry : pending_->fields) {
        if (entry.first == c) {
            entry.second = text;
            return true;
        }
    }
    pending_->fields.emplace_back(c, text);
    return true;
}

bool RecordSet::saveRow()
{
    if (!open_)
        return false;
    if (!pending_)
        return true; // nothing is waiting to be stored, and nothing failed
    return storePending();
}

// Inserts the pending row, naming only the fields that were written, so that
// other columns take the defaults of the file. The row is gone afterwards,
// stored or discarded.
bool RecordSet::storePending()
{
    PendingRow row = std::move(*pending_);
    // Moving out of the optional leaves it engaged; without the reset, the next saveRow would
    // insert another row.
    pending_.reset();

    QString sql;
    // A row with no field written needs its own form, as SQL takes no empty column list here.
    if (row.fields.empty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedIdentifier(table_));
    } else {
        QStringList names, marks;
        for (const auto& [index, text] : row.fields) {
            names << quotedIdentifier(columns_[std::size_t(index)].name);
            marks << QStringLiteral("?");
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quotedIdentifier(table_), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    sqlite3_stmt* stmt = store_->prepared(sql);
    if (!stmt)
        return false;
    // Parameters count from 1 and follow the order in which the names were listed above.
    int i = 1;
    for (const auto& [index, text] : row.fields)
        if (bindTextOrNull(stmt, i++, text) != SQLITE_OK)
            return false;
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        return false;

    // The snapshot stays as it was opened: nothing reads an appended row
    // back, and an import of a million rows must not keep them all.
    return true;
}

void RecordSet::closeSet()
{
    open_ = false;
    table_.clear();
    columns_.clear();
    rows_.clear();
    rowIds_.clear();
    cursor_ = 0;
    pending_.reset();
}

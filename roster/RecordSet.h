#pragma once

#include "roster/FieldText.h"
#include "roster/SqlValue.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class RosterStore;

// A record set (记录集) on the roster connection: a static snapshot of the
// rows of a table or query, taken when it is opened, with a cursor over it.
// The count is exact before the first row is visited. On a table, new rows
// can be appended; a pending new row is stored by the next addRow or by
// saveRow, and the snapshot does not grow by it (nothing is kept of a
// stored row). No operation shows a message or throws.
class RecordSet {
public:
    void bind(RosterStore* store) { store_ = store; }

    // All rows of a table, in stored (rowid) order.
    bool openTable(const QString& table);
    // A table opened only to append to it: its columns, none of its rows
    // (the count is 0), so that a long table is not read to add one row.
    bool openTableToAppend(const QString& table);
    // The named fields of every row of a table, in stored order, read as
    // fieldText reads them (a field the table lacks as the empty text) but
    // straight from the file, without a snapshot: for a long table that is
    // only listed. Each row's rowid and texts go to onRow. The set is closed
    // afterwards. False when the table cannot be read in full. With
    // afterRowId, only the rows whose rowid is greater.
    bool readRows(const QString& table, const QStringList& fields,
                  const std::function<void(qint64 rowId, const QStringList& texts)>& onRow,
                  std::optional<qint64> afterRowId = std::nullopt);
    // The rows of a query; the optional value is bound to its one parameter.
    bool openQuery(const QString& query, const std::optional<QVariant>& bound = std::nullopt);

    bool isOpen() const { return open_; }
    int recordCount() const { return open_ ? int(rows_.size()) : -1; }
    QString fieldText(const QString& field) const;
    // The rowid of the current row of a table; -1 where there is none.
    qint64 currentRowId() const;

    void moveNext();
    bool isPastEnd() const { return !open_ || cursor_ >= rows_.size(); }
    void moveFirst();

    bool addRow();
    bool setField(const QString& field, const QString& text);
    bool saveRow();
    void closeSet();

private:
    struct Column {
        QString name;
        ColumnKind kind;
    };
    struct PendingRow {
        std::vector<std::pair<int, QString>> fields; // column index, text
    };

    bool openTableWhere(const QString& table, const QString& where);
    bool snapshot(sqlite3_stmt* stmt, bool firstColumnIsRowId);
    void takeColumns(sqlite3_stmt* stmt, int first);
    int columnIndex(const QString& field) const;
    bool storePending();

    RosterStore* store_ = nullptr;
    bool open_ = false;
    QString table_; // set only by openTable: the table new rows go to
    std::vector<Column> columns_;
    std::vector<std::vector<SqlValue>> rows_;
    std::vector<qint64> rowIds_;
    std::size_t cursor_ = 0;
    std::optional<PendingRow> pending_;
};

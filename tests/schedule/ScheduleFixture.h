#pragma once

// What the schedule tests share: a grid laid out as at start-up and a
// counter of the statements the store runs.

#include "schedule/ScheduleGrid.h"
#include "tests/support/TestSupport.h"

#include <QStringList>
#include <QTableWidget>

#include <sqlite3.h>

#include <cstring>
#include <memory>

// A grid on a table control of its own, titled and centred as start-up
// leaves it.
struct LaidOutGrid {
    QTableWidget table;
    ScheduleGrid grid{&table};

    LaidOutGrid()
    {
        grid.layOutColumns(kColumnWidths, kColumnTitles);
        grid.alignCells(1, 0, grid.rowCount() - 1, grid.columnCount() - 1, kAlignCentre);
    }
};

// Every text of the grid, row by row, the heading row included.
inline QList<QStringList> gridTexts(const ScheduleGrid& grid)
{
    QList<QStringList> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid.columnCount(); ++c)
            row << grid.cellText(r, c);
        rows << row;
    }
    return rows;
}

// Counts the statements run on a connection whose SQL holds a given text.
class StatementCounter {
public:
    StatementCounter(sqlite3* db, const QString& fragment)
        : db_(db)
        , fragment_(fragment.toUtf8())
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementCounter::onTrace, this);
    }
    ~StatementCounter() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;

    int count() const { return count_; }

private:
    static int onTrace(unsigned, void* self, void*, void* sql)
    {
        auto* counter = static_cast<StatementCounter*>(self);
        if (std::strstr(static_cast<const char*>(sql), counter->fragment_.constData()))
            ++counter->count_;
        return 0;
    }

    sqlite3* db_;
    QByteArray fragment_;
    int count_ = 0;
};

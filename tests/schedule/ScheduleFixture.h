#pragma once

// What the schedule tests share: a grid laid out as at start-up, a
// counter of the statements the store runs, and another program acting on
// the file just as one of them begins.

#include "schedule/ScheduleGrid.h"
#include "tests/support/TableTexts.h"
#include "tests/support/TestSupport.h"

#include <QStringList>
#include <QTableWidget>

#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <memory>
#include <utility>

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

// Records the SQL of every statement begun on a connection, and runs an
// action once, as the first statement whose SQL holds a given text begins:
// before that statement takes its lock or looks at the schema, so that
// another program can lock the file or change it between two reads of one
// press. Only one trace can watch a connection at a time.
class OnStatementStart {
public:
    OnStatementStart(sqlite3* db, const QString& fragment, std::function<void()> action)
        : db_(db)
        , fragment_(fragment)
        , action_(std::move(action))
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &OnStatementStart::onTrace, this);
    }
    ~OnStatementStart() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    OnStatementStart(const OnStatementStart&) = delete;
    OnStatementStart& operator=(const OnStatementStart&) = delete;

    QStringList begun;

private:
    static int onTrace(unsigned, void* self, void*, void* sql)
    {
        auto* watch = static_cast<OnStatementStart*>(self);
        const QString text = QString::fromUtf8(static_cast<const char*>(sql));
        watch->begun << text;
        if (watch->action_ && text.contains(watch->fragment_))
            std::exchange(watch->action_, nullptr)();
        return 0;
    }

    sqlite3* db_;
    QString fragment_;
    std::function<void()> action_;
};

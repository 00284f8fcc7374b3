#pragma once

// The texts a user sees in the program's tables, read the same way by
// every test.

#include "schedule/ScheduleGrid.h"

#include <QList>
#include <QStringList>
#include <QTableView>

// One column of a table control, top to bottom, as its model gives the
// texts; a cell without a text reads as the empty text.
inline QStringList columnTexts(const QTableView* table, int column = 0)
{
    QStringList texts;
    const QAbstractItemModel* model = table->model();
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, column).data().toString();
    return texts;
}

// The selected cells of a table control.
inline QModelIndexList selectedCells(const QAbstractItemView* table)
{
    return table->selectionModel()->selectedIndexes();
}

// Where a cell of a table control shows, in its viewport.
inline QRect cellRect(const QTableView* table, int row, int column = 0)
{
    return table->visualRect(table->model()->index(row, column));
}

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

// The day rows of the grid, the heading row left out, each row from the
// column given on.
inline QList<QStringList> dayRowTexts(const ScheduleGrid& grid, int fromColumn = 0)
{
    QList<QStringList> rows = gridTexts(grid);
    if (!rows.isEmpty())
        rows.removeFirst();
    for (QStringList& row : rows)
        row = row.mid(fromColumn);
    return rows;
}

// One column of the day rows.
inline QStringList dayColumnTexts(const ScheduleGrid& grid, int column)
{
    QStringList texts;
    for (int r = 1; r < grid.rowCount(); ++r)
        texts << grid.cellText(r, column);
    return texts;
}

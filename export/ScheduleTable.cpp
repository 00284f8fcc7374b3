/*
 * Turns the grid into plain texts: a table for paper, rows for a file, and the date range that
 * names both. Grid row 0 is the heading and the days start at row 1, so the loops over days begin
 * there.
 */
#include "export/ScheduleTable.h"

#include "schedule/ScheduleGrid.h"

namespace {

QStringList dayRow(const ScheduleGrid& grid, int row, int columns)
{
    QStringList texts;
    texts.reserve(columns);
    for (int c = 0; c < columns; ++c)
        texts << grid.cellText(row, c);
    return texts;
}

} // namespace

PrintedTable scheduleTable(const ScheduleGrid& grid)
{
    PrintedTable table;
    table.title = kScheduleTitle;
    table.subtitle = scheduleRange(grid);
    const int columns = grid.columnCount();
    table.columnTitles = dayRow(grid, 0, columns);
    table.rows.reserve(grid.rowCount() - 1);
    for (int r = 1; r < grid.rowCount(); ++r)
        table.rows << dayRow(grid, r, columns);
    return table;
}

TableRows scheduleFileRows(const ScheduleGrid& grid)
{
    // The fixed titles also set the width: four cells are read from each day row, while the
    // printed table takes as many columns as the grid has.
    TableRows rows{kExportHeaders};
    for (int r = 1; r < grid.rowCount(); ++r)
        rows << dayRow(grid, r, int(kExportHeaders.size()));
    return rows;
}

QString scheduleRange(const ScheduleGrid& grid)
{
    // Also the index of the last day row: 8 grid rows give 7 days, in rows 1 to 7.
    const int days = grid.rowCount() - 1;
    if (days < 1)
        return QString();
    const QString first = grid.cellText(1, 0);
    const QString last = grid.cellText(days, 0);
    return first == last ? first : first + QStringLiteral("至") + last;
}

QString fileNameOf(QString text)
{
    return text.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
}

QString scheduleFileBaseName(const ScheduleGrid& grid)
{
    const QString range = scheduleRange(grid);
    return fileNameOf(range.isEmpty() ? QStringLiteral("值班表") : QStringLiteral("值班表 ") + range);
}

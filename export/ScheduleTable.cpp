#include "export/ScheduleTable.h"

#include "schedule/ScheduleGrid.h"

PrintedTable scheduleTable(const ScheduleGrid& grid)
{
    PrintedTable table;
    table.title = kScheduleTitle;
    table.subtitle = scheduleRange(grid);
    const int columns = grid.columnCount();
    for (int c = 0; c < columns; ++c)
        table.columnTitles << grid.cellText(0, c);
    table.rows.reserve(grid.rowCount() - 1);
    for (int r = 1; r < grid.rowCount(); ++r) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << grid.cellText(r, c);
        table.rows << row;
    }
    return table;
}

QString scheduleRange(const ScheduleGrid& grid)
{
    const int days = grid.rowCount() - 1;
    if (days < 1)
        return QString();
    const QString first = grid.cellText(1, 0);
    const QString last = grid.cellText(days, 0);
    return first == last ? first : first + QStringLiteral("至") + last;
}

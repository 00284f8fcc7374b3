#include "export/ScheduleTable.h"

#include "schedule/ScheduleGrid.h"

TableRows scheduleTable(const ScheduleGrid& grid)
{
    TableRows rows{kExportHeaders};
    const int columns = int(kExportHeaders.size());
    for (int j = 1; j < grid.rowCount(); ++j) {
        QStringList row;
        for (int k = 0; k < columns; ++k)
            row << grid.cellText(j, k);
        rows << row;
    }
    return rows;
}

QString scheduleRangeText(const ScheduleGrid& grid)
{
    const int last = grid.rowCount() - 1;
    if (last < 1)
        return QString();
    const QString first = grid.cellText(1, 0);
    const QString end = grid.cellText(last, 0);
    return first == end ? first : first + QStringLiteral("至") + end;
}

QString scheduleFileBaseName(const ScheduleGrid& grid)
{
    QString range = scheduleRangeText(grid);
    // A date cell is text the user may have edited: no folder separators.
    range.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    return range.isEmpty() ? QStringLiteral("值班表") : QStringLiteral("值班表 ") + range;
}

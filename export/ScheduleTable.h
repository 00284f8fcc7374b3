#pragma once

#include "export/PrintedTable.h"

#include <QString>

class ScheduleGrid;

// The title of the printed schedule, and of the exported sheet's pages.
inline const QString kScheduleTitle = QStringLiteral("值班周安排表");

// The schedule as it is printed: the title, the range of its days, the
// grid's heading row and every day row, each cell's text exactly as the
// grid holds it.
PrintedTable scheduleTable(const ScheduleGrid& grid);

// "2015年12月28日至2016年1月3日": the first and the last day row's dates as
// the grid shows them; one date alone when they are the same, empty for a
// grid of the heading row alone.
QString scheduleRange(const ScheduleGrid& grid);

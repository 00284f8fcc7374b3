#pragma once

#include "export/PrintedTable.h"

#include <QList>
#include <QString>
#include <QStringList>

class ScheduleGrid;

// The title of the printed schedule, and of the exported sheet's pages.
inline const QString kScheduleTitle = QStringLiteral("值班周安排表");

// The export's own title row: the sheet's columns "a" to "d".
inline const QStringList kExportHeaders = {QStringLiteral("日期"), QStringLiteral("值班领导"),
                                           QStringLiteral("白班"), QStringLiteral("夜班")};

// The schedule as it is printed: the title, the range of its days, the
// grid's heading row and every day row, each cell's text exactly as the
// grid holds it.
PrintedTable scheduleTable(const ScheduleGrid& grid);

// The schedule as the texts of a file: the export's title row, then one
// row per day of the grid, its four columns as the grid shows them.
using TableRows = QList<QStringList>;
TableRows scheduleFileRows(const ScheduleGrid& grid);

// "2015年12月28日至2016年1月3日": the first and the last day row's dates as
// the grid shows them; one date alone when they are the same, empty for a
// grid of the heading row alone.
QString scheduleRange(const ScheduleGrid& grid);

// A text as a file's name: no folder separator in it ("/" and "\" become
// "-"), since a date cell is text the user may have edited.
QString fileNameOf(QString text);

// What a file of the table is called, without a suffix: "值班表" and the
// range ("值班表 2015年12月28日至2016年1月3日"), as a file's name.
QString scheduleFileBaseName(const ScheduleGrid& grid);

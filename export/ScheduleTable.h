#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ScheduleGrid;

inline const QStringList kExportHeaders = {QStringLiteral("日期"), QStringLiteral("值班领导"),
                                           QStringLiteral("白班"), QStringLiteral("夜班")};

// The schedule as the texts of a table: the export's title row, then one
// row per day of the grid, its four columns as the grid shows them.
using TableRows = QList<QStringList>;
TableRows scheduleTable(const ScheduleGrid& grid);

// The days the grid covers, as its first and last date texts joined with
// "至" ("2015年12月28日至2016年1月3日"); the one date of a single day, and
// empty for a grid without days.
QString scheduleRangeText(const ScheduleGrid& grid);

// What a file of the table is called, without a suffix: "值班表" and the
// range ("值班表 2015年12月28日至2016年1月3日").
QString scheduleFileBaseName(const ScheduleGrid& grid);

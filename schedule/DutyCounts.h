#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ScheduleGrid;

// The title of the counts and their columns, on screen and on paper.
inline const QString kDutyCountsTitle = QStringLiteral("值班统计");
inline const QStringList kDutyCountsColumnTitles = {QStringLiteral("姓名"), QStringLiteral("值班领导"),
                                                    QStringLiteral("白班"), QStringLiteral("夜班"),
                                                    QStringLiteral("其中周末"), QStringLiteral("合计")};

// How many duties of each kind one name holds in the grid.
struct DutyCount {
    QString name;
    int leader = 0;     // 值班领导, column 1
    int dayShift = 0;   // 白班, column 2
    int nightShift = 0; // 夜班, column 3
    int weekend = 0;    // of these, the ones on a Saturday or a Sunday
    int total() const { return leader + dayShift + nightShift; }
    friend bool operator==(const DutyCount&, const DutyCount&) = default;
};

// The grid's duties by name, with the range of days they cover.
struct DutyCounts {
    QList<DutyCount> people;
    // The first and the last day row's date texts joined by "至", as they
    // stand; empty when the grid has no day row.
    QString range;
    int days = 0;
};

// Counts the grid as it stands, hand edits included. One entry per name
// that holds at least one duty: first the names of the roster list in its
// order, then any other name in the order the grid first shows it (days in
// order, then leader, day and night shift). Names are compared as the
// exact texts, as the night-shift rule looks them up: "张三 " is not
// "张三", and an empty cell counts for nobody. A duty counts as a weekend
// one when its row's date text reads as a date the grid writes; any other
// text counts for no weekend.
DutyCounts countDuties(const ScheduleGrid& grid, const QStringList& rosterNames);

// One name's counts as shown, in the order of kDutyCountsColumnTitles.
QStringList dutyCountTexts(const DutyCount& count);

// The line shown under the counts: the range and the number of days.
QString dutyCountsSummary(const DutyCounts& counts);

#pragma once

#include <QDate>
#include <QString>

class RecordSet;
class ScheduleGrid;

inline const QString kEmptyRosterMessage = QStringLiteral("请输入值班人员！并保证有值班领导有值班人员");

// The people of each post, in stored order.
inline const QString kLeaderQuery =
    QStringLiteral("select 姓名 from 值班人员 where 职务='值班领导' order by rowid");
inline const QString kStaffQuery =
    QStringLiteral("select 姓名 from 值班人员 where 职务='值班人员' order by rowid");

// Moves the cursor one row on, and back to the first row once it has run
// past the last.
void advanceWithWrap(RecordSet& set);

// Gives the grid one row per day from start to end, both included, and
// fills each with the date, the next leader and the next two staff members,
// every press starting again with the first of each post. An end before the
// start leaves the heading row only (the day before) or the grid as it was
// (further back). The two sets are open only while this runs. Reports
// nothing: a post without people, or a query that fails, gives empty cells.
void generateSchedule(ScheduleGrid& grid, RecordSet& leaders, RecordSet& staff, QDate start, QDate end);

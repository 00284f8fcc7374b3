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

// Opens the leader set and then the staff set on their queries, each read
// in full. False, with both closed, when either cannot be read (a lock held
// elsewhere beyond the wait, a damaged page, no such table or column); the
// staff are not asked for once the leaders failed.
bool openTurns(RecordSet& leaders, RecordSet& staff);

// The grid's row count once the days from start to end have been filled in:
// the heading and one row per day, or the rows it has now when the end lies
// two or more days before the start (the grid refuses a count below 1).
int rowCountAfterGeneration(const ScheduleGrid& grid, QDate start, QDate end);

// Gives the grid one row per day from start to end, both included, and
// fills each with the date, the next leader and the next two staff members
// from two sets that openTurns has opened, then closes them. Every press
// starts again with the first of each post; a post without people gives
// empty cells. An end before the start leaves the heading row only (the day
// before) or the grid as it was (further back).
void fillSchedule(ScheduleGrid& grid, RecordSet& leaders, RecordSet& staff, QDate start, QDate end);

#pragma once

#include <QDate>
#include <QString>

class GenderLookup;
class RecordSet;
class ScheduleGrid;

inline const QString kScheduleReadFailedMessage =
    QStringLiteral("读取人员表失败！未能排班，表格仍显示排班前的内容。");

// One press of 排班 after the roster list was found not empty: generation,
// then, when women are to be kept off night shifts (genders given), the
// night-shift rule with its own messages. Everything the press needs from
// the roster is read before the grid changes: false, with the grid exactly
// as it was, when the leaders, the staff or the genders cannot be read in
// full. Shows no message of its own.
bool drawUpSchedule(ScheduleGrid& grid, RecordSet& leaders, RecordSet& staff, GenderLookup* womenOffNights,
                    QDate start, QDate end);

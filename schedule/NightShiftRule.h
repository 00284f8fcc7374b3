#pragma once

#include <QString>

class GenderLookup;
class ScheduleGrid;

inline const QString kNoManFoundMessage = QStringLiteral("找不到男性人员！无法安排");
// The check box of that message: ticked, the rest of the press is quiet.
inline const QString kNoMoreNoManNotices = QStringLiteral("本次排班不再提示");

// A woman exactly when the stored gender is "女", byte for byte; any other
// text, and a name with no row, counts as a man.
bool isWoman(const QString& name, GenderLookup& genders);

// Walks the days in order and moves every woman off her night shift: the
// woman on the night shift of day j takes the day shift of the nearest man,
// first day j's own, then the later days, then from day 1 on, up to the day
// before j, and he takes her night. The grid's current texts decide, earlier
// exchanges included. For a day where no day shift holds a man, says so
// once and goes on with the next.
// Once the user ticks the message's check box, or closes the program while
// it shows, the pass goes on to the last day without another message.
void applyNightShiftRule(ScheduleGrid& grid, GenderLookup& genders);

#include "schedule/NightShiftRule.h"

#include "roster/RosterTable.h"
#include "schedule/GenderLookup.h"
#include "schedule/ScheduleGrid.h"
#include "ui/MessageBox.h"

namespace {
constexpr int kDayShiftColumn = 2;
constexpr int kNightShiftColumn = 3;
}

bool isWoman(const QString& name, GenderLookup& genders)
{
    return genders.genderOf(name) == kWoman;
}

bool moveWomanToDayShift(ScheduleGrid& grid, int day, const QString& woman, GenderLookup& genders)
{
    const int last = grid.rowCount() - 1;
    int i = day;
    QString candidate = grid.cellText(i, kDayShiftColumn);
    while (isWoman(candidate, genders)) {
        i = i == last ? 1 : i + 1;
        candidate = grid.cellText(i, kDayShiftColumn);
        // Back at the starting day: its day shift was the first one tried.
        if (i == day)
            return false;
    }
    grid.setCellText(i, kDayShiftColumn, woman);
    grid.setCellText(day, kNightShiftColumn, candidate);
    return true;
}

void applyNightShiftRule(ScheduleGrid& grid, GenderLookup& genders)
{
    const int rows = grid.rowCount();
    // A women-only staff would otherwise give one box for every day.
    bool telling = true;
    for (int j = 1; j < rows; ++j) {
        const QString name = grid.cellText(j, kNightShiftColumn);
        if (!isWoman(name, genders) || moveWomanToDayShift(grid, j, name, genders) || !telling)
            continue;
        const CheckBoxAnswer answer = messageBoxWithCheckBox(kNoManFoundMessage, kNoMoreNoManNotices);
        telling = !answer.ticked && !answer.programEnding;
    }
}

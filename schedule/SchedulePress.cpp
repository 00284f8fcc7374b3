#include "schedule/SchedulePress.h"

#include "roster/RecordSet.h"
#include "schedule/GenderLookup.h"
#include "schedule/NightShiftRule.h"
#include "schedule/ScheduleGeneration.h"
#include "schedule/ScheduleGrid.h"

bool drawUpSchedule(ScheduleGrid& grid, RecordSet& leaders, RecordSet& staff, GenderLookup* womenOffNights,
                    QDate start, QDate end)
{
    if (!openTurns(leaders, staff))
        return false;
    // A grid left with its heading row only gives the rule no day to look
    // at, and so no gender to ask for.
    if (womenOffNights && rowCountAfterGeneration(grid, start, end) > 1 && !womenOffNights->readGenders()) {
        leaders.closeSet();
        staff.closeSet();
        return false;
    }
    fillSchedule(grid, leaders, staff, start, end);
    if (womenOffNights)
        applyNightShiftRule(grid, *womenOffNights);
    return true;
}

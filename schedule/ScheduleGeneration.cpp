#include "schedule/ScheduleGeneration.h"

#include "roster/RecordSet.h"
#include "roster/RosterTable.h"
#include "schedule/ScheduleGrid.h"

void advanceWithWrap(RecordSet& set)
{
    set.moveNext();
    if (set.isPastEnd())
        set.moveFirst();
}

void generateSchedule(ScheduleGrid& grid, RecordSet& leaders, RecordSet& staff, QDate start, QDate end)
{
    // Both days carry no time of day, so the count of days is exact. The
    // grid refuses a row count below 1, which keeps it as it was when the
    // end lies two or more days before the start.
    const int days = int(start.daysTo(end)) + 1;
    grid.setRowCount(days + 1);

    leaders.openQuery(kLeaderQuery);
    staff.openQuery(kStaffQuery);
    for (int d = 1; d <= days; ++d) {
        grid.setCellText(d, 0, ScheduleGrid::dateText(start.addDays(d - 1)));
        grid.setCellText(d, 1, leaders.fieldText(kNameField));
        grid.setCellText(d, 2, staff.fieldText(kNameField));
        advanceWithWrap(staff);
        grid.setCellText(d, 3, staff.fieldText(kNameField));
        advanceWithWrap(staff);
        advanceWithWrap(leaders);
    }
    leaders.closeSet();
    staff.closeSet();
}

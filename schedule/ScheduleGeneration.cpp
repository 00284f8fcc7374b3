#include "schedule/ScheduleGeneration.h"

#include "roster/RecordSet.h"
#include "roster/RosterTable.h"
#include "schedule/ScheduleGrid.h"

namespace {

// Both days carry no time of day, so the count of days is exact.
int dayCount(QDate start, QDate end)
{
    return int(start.daysTo(end)) + 1;
}

} // namespace

void advanceWithWrap(RecordSet& set)
{
    set.moveNext();
    if (set.isPastEnd())
        set.moveFirst();
}

bool openTurns(RecordSet& leaders, RecordSet& staff)
{
    if (leaders.openQuery(kLeaderQuery) && staff.openQuery(kStaffQuery))
        return true;
    leaders.closeSet();
    staff.closeSet();
    return false;
}

int rowCountAfterGeneration(const ScheduleGrid& grid, QDate start, QDate end)
{
    const int rows = dayCount(start, end) + 1;
    return rows < 1 ? grid.rowCount() : rows;
}

void fillSchedule(ScheduleGrid& grid, RecordSet& leaders, RecordSet& staff, QDate start, QDate end)
{
    // The grid refuses a row count below 1, which keeps it as it was when
    // the end lies two or more days before the start.
    const int days = dayCount(start, end);
    grid.setRowCount(days + 1);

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

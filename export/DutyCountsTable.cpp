/*
 * Builds the printable table from the duty counts, with one row per person in the order of
 * counts.people.
 */
#include "export/DutyCountsTable.h"

#include "schedule/DutyCounts.h"

PrintedTable dutyCountsTable(const DutyCounts& counts)
{
    PrintedTable table{kDutyCountsTitle, dutyCountsSummary(counts), kDutyCountsColumnTitles, {}};
    table.rows.reserve(counts.people.size());
    for (const DutyCount& count : counts.people)
        table.rows.append(dutyCountTexts(count));
    return table;
}

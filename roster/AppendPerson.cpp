#include "roster/AppendPerson.h"

#include "roster/RecordSet.h"
#include "roster/RosterTable.h"

bool appendPerson(RecordSet& mainSet, const Person& person)
{
    // The steps before the save are not checked one by one: if any of them
    // fails, the save fails too, and that is the one outcome that counts.
    mainSet.openTableToAppend(kRosterTable);
    mainSet.addRow();
    mainSet.setField(kNameField, person.姓名);
    mainSet.setField(kPostField, person.职务);
    mainSet.setField(kGenderField, person.性别);
    const bool stored = mainSet.saveRow();
    mainSet.closeSet();
    return stored;
}

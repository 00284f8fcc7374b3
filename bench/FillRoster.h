#pragma once

#include "roster/RecordSet.h"
#include "roster/RosterStore.h"
#include "roster/RosterTable.h"

#include <QList>

// Stores the people the way the program does, through a table record set,
// in one transaction.
inline bool fillRoster(RosterStore& store, const QList<Person>& people)
{
    RecordSet table;
    table.bind(&store);
    if (!store.beginTransaction() || !table.openTable(kRosterTable))
        return false;
    for (const Person& p : people) {
        if (!table.addRow() || !table.setField(kNameField, p.姓名) || !table.setField(kPostField, p.职务)
            || !table.setField(kGenderField, p.性别))
            return false;
    }
    return table.saveRow() && store.commitTransaction();
}

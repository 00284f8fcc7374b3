#pragma once

#include "roster/NewRosterFile.h"
#include "roster/RecordSet.h"
#include "roster/RosterStore.h"
#include "roster/RosterTable.h"

#include <QDir>
#include <QFileInfo>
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

// A roster file of people 人员0, 人员1, … (every tenth a leader, every third
// a woman) made at the path, with its folder, unless one is there already.
inline bool prepareNumberedRoster(const QString& path, int count, const QString& password)
{
    if (QFileInfo::exists(path))
        return true;
    QList<Person> people;
    people.reserve(count);
    for (int i = 0; i < count; ++i)
        people.append({QStringLiteral("人员%1").arg(i), i % 10 == 0 ? kLeaderPost : kStaffPost,
                       i % 3 == 0 ? kWoman : kMan});
    return QDir().mkpath(QFileInfo(path).path()) && createRosterFile(path, password, people);
}

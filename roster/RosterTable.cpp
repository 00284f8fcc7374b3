#include "roster/RosterTable.h"

#include "roster/RecordSet.h"
#include "roster/RosterStore.h"

QVector<ListedPerson> listPersons(RecordSet& set)
{
    QVector<ListedPerson> people;
    set.openTable(kRosterTable);
    const int n = set.recordCount();
    people.reserve(qMax(n, 0));
    for (int i = 0; i < n; ++i) {
        people.append({set.currentRowId(),
                       {set.fieldText(kNameField), set.fieldText(kPostField), set.fieldText(kGenderField)}});
        set.moveNext();
    }
    set.closeSet();
    return people;
}

bool deletePerson(RosterStore& store, qint64 rowId)
{
    return store.execute(QStringLiteral("delete from 值班人员 where rowid = ?"), QVariant(rowId));
}

bool deleteAll(RosterStore& store)
{
    return store.execute(QStringLiteral("delete from 值班人员"));
}

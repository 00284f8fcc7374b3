#include "roster/RosterTable.h"

#include "roster/RecordSet.h"
#include "roster/RosterStore.h"

std::optional<QVector<ListedPerson>> listPersons(RecordSet& set, std::optional<qint64> afterRowId)
{
    // Read straight through: a snapshot of a long roster would only be
    // copied into the list and thrown away.
    QVector<ListedPerson> people;
    const bool read = set.readRows(kRosterTable, {kNameField, kPostField, kGenderField},
                                   [&people](qint64 rowId, const QStringList& texts) {
                                       people.append({rowId, {texts[0], texts[1], texts[2]}});
                                   },
                                   afterRowId);
    if (!read)
        return std::nullopt;
    return people;
}

DeleteOutcome deleteListedPerson(RosterStore& store, const ListedPerson& listed)
{
    // Check and delete under one write lock, so that no other program can
    // change the row in between.
    if (!store.beginTransaction())
        return DeleteOutcome::Failed;
    // A table that refuses deletion (a view) refuses the statement itself;
    // its rows, which a view cannot tie to row ids, then say nothing of
    // whether the list is out of date.
    const QString deletion = QStringLiteral("delete from 值班人员 where rowid = ?");
    if (!store.prepared(deletion)) {
        store.rollbackTransaction();
        return DeleteOutcome::Failed;
    }
    // The stored row is read back the way the list read it, so that the
    // texts compare as the user saw them (NULL as the empty text).
    RecordSet stored;
    stored.bind(&store);
    if (!stored.openQuery(QStringLiteral("select 姓名, 职务, 性别 from 值班人员 where rowid = ?"),
                          QVariant(listed.rowId))) {
        store.rollbackTransaction();
        return DeleteOutcome::Failed;
    }
    const bool samePerson = stored.recordCount() == 1
        && Person{stored.fieldText(kNameField), stored.fieldText(kPostField), stored.fieldText(kGenderField)}
            == listed.person;
    stored.closeSet();
    if (!samePerson) {
        store.rollbackTransaction();
        return DeleteOutcome::OutOfDate;
    }
    if (!store.execute(deletion, QVariant(listed.rowId))) {
        store.rollbackTransaction();
        return DeleteOutcome::Failed;
    }
    return store.commitTransaction() ? DeleteOutcome::Deleted : DeleteOutcome::Failed;
}

bool deleteAll(RosterStore& store)
{
    return store.execute(QStringLiteral("delete from 值班人员"));
}

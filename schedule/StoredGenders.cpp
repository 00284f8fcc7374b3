#include "schedule/StoredGenders.h"

#include "roster/RecordSet.h"
#include "roster/RosterTable.h"

QString StoredGenders::genderOf(const QString& name)
{
    const auto found = known_.constFind(name);
    if (found != known_.constEnd())
        return *found;
    // A failed query leaves the set closed, and a closed set reads as the
    // empty text: such a name counts as not a woman, as one without a row.
    scratch_.openQuery(kGenderQuery, QVariant(name));
    const QString gender = scratch_.fieldText(kGenderField);
    known_.insert(name, gender);
    return gender;
}

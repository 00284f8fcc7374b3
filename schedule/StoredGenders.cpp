#include "schedule/StoredGenders.h"

#include "roster/RecordSet.h"
#include "roster/RosterTable.h"

QString StoredGenders::genderOf(const QString& name)
{
    if (!read_)
        readAll();
    // A name with no row reads as the empty text: not a woman.
    return known_.value(name);
}

// A failed query leaves the set closed and reads nothing, so that every
// name then counts as not a woman, as with a failed look-up of one name.
void StoredGenders::readAll()
{
    read_ = true;
    scratch_.openQuery(kAllGendersQuery);
    const int n = scratch_.recordCount();
    known_.reserve(qMax(n, 0));
    for (int i = 0; i < n; ++i) {
        const QString name = scratch_.fieldText(kNameField);
        if (!known_.contains(name)) // the first stored row of a name decides
            known_.insert(name, scratch_.fieldText(kGenderField));
        scratch_.moveNext();
    }
    scratch_.closeSet();
}

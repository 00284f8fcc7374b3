#include "schedule/StoredGenders.h"

#include "roster/RecordSet.h"
#include "roster/RosterTable.h"

// A query that fails, at once or midway, leaves nothing read, so that every
// name then counts as not a woman, as with a failed look-up of one name.
bool StoredGenders::readGenders()
{
    read_ = true;
    known_.clear();
    if (!scratch_.openQuery(kAllGendersQuery))
        return false;
    const int n = scratch_.recordCount();
    known_.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QString name = scratch_.fieldText(kNameField);
        if (!known_.contains(name)) // the first stored row of a name decides
            known_.insert(name, scratch_.fieldText(kGenderField));
        scratch_.moveNext();
    }
    scratch_.closeSet();
    return true;
}

QString StoredGenders::genderOf(const QString& name)
{
    if (!read_)
        readGenders();
    // A name with no row reads as the empty text: not a woman.
    return known_.value(name);
}

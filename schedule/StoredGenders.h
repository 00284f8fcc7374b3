#pragma once

#include "schedule/GenderLookup.h"

#include <QHash>
#include <QString>

class RecordSet;

// Every stored name with its gender, in stored order; a name without a
// value never matches a looked-up name, as in a query by name.
inline const QString kAllGendersQuery =
    QStringLiteral("select 姓名, 性别 from 值班人员 where 姓名 is not null order by rowid");

// Genders read from the roster store through the scratch record set. Made
// for one pass of the rule: the roster cannot change while the pass runs,
// so the whole table is read once, by readGenders or else at the first
// look-up, and the first stored row of a name answers for it, as a query by
// name would.
class StoredGenders : public GenderLookup {
public:
    explicit StoredGenders(RecordSet& scratch)
        : scratch_(scratch)
    {
    }

    bool readGenders() override;
    QString genderOf(const QString& name) override;

private:
    RecordSet& scratch_;
    bool read_ = false;
    QHash<QString, QString> known_;
};

#pragma once

#include "schedule/GenderLookup.h"

#include <QHash>
#include <QString>

class RecordSet;

// The SQL that finds the gender of one name; the name is its one parameter.
// Where several people share a name, the first stored row comes first.
inline const QString kGenderQuery = QStringLiteral("select 性别 from 值班人员 where 姓名=? order by rowid");

// Genders read from the roster store through the scratch record set, the
// name always bound as a parameter. Made for one pass of the rule: the
// roster cannot change while the pass runs, so each name is asked for once
// and remembered for the life of this object.
class StoredGenders : public GenderLookup {
public:
    explicit StoredGenders(RecordSet& scratch)
        : scratch_(scratch)
    {
    }

    QString genderOf(const QString& name) override;

private:
    RecordSet& scratch_;
    QHash<QString, QString> known_;
};

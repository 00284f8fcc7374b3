#pragma once

#include <QString>
#include <QVector>

class RecordSet;
class RosterStore;

// One person of the roster, three texts in this order.
struct Person {
    QString 姓名;
    QString 职务;
    QString 性别;
    friend bool operator==(const Person&, const Person&) = default;
};

// A person as listed, tied to the stored row it came from.
struct ListedPerson {
    qint64 rowId = -1;
    Person person;
};

inline const QString kRosterTable = QStringLiteral("值班人员");
inline const QString kNameField = QStringLiteral("姓名");
inline const QString kPostField = QStringLiteral("职务");
inline const QString kGenderField = QStringLiteral("性别");

inline const QString kLeaderPost = QStringLiteral("值班领导");
inline const QString kStaffPost = QStringLiteral("值班人员");
inline const QString kWoman = QStringLiteral("女");
inline const QString kMan = QStringLiteral("男");

// Every person, in stored order; nothing when the table cannot be read.
QVector<ListedPerson> listPersons(RecordSet& set);
// Deletes exactly the stored row of one listed person.
bool deletePerson(RosterStore& store, qint64 rowId);
bool deleteAll(RosterStore& store);

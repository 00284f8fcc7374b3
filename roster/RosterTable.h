#pragma once

#include <QString>
#include <QVector>

#include <optional>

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

// Every person, in stored order; nothing at all (not an empty list) when
// the table cannot be read in full. With afterRowId, only the people
// stored in rows of greater row ids.
std::optional<QVector<ListedPerson>> listPersons(RecordSet& set, std::optional<qint64> afterRowId = std::nullopt);

enum class DeleteOutcome {
    Deleted,
    // The stored row is gone or holds someone else now: nothing was deleted.
    OutOfDate,
    // The store refused (locked for too long, write-protected, damaged, a
    // table that cannot be deleted from such as a view).
    Failed,
};
// Deletes the stored row of one listed person, but only while that row
// still holds exactly that person: row ids are reused, so another program
// may have put someone else there since the list was read.
DeleteOutcome deleteListedPerson(RosterStore& store, const ListedPerson& listed);
bool deleteAll(RosterStore& store);

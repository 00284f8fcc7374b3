#pragma once

#include "roster/RosterTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// The statements that lay out an empty roster: the table, and the index by
// name that the gender look-ups go by.
inline const QStringList kRosterSchema = {
    QStringLiteral("CREATE TABLE 值班人员 (姓名 TEXT, 职务 TEXT, 性别 TEXT)"),
    QStringLiteral("CREATE INDEX 值班人员_姓名 ON 值班人员 (姓名)"),
};

// Makes a new roster file: an SQLCipher database keyed with the password
// (an empty one gives a plain file) that holds the table 值班人员, indexed by
// name for the gender look-ups, and the people given, in order. The program
// never calls it (it never creates a roster file); the build's preparer and
// the benchmarks do. False, with the reason in error, when it fails; the
// file must not exist yet.
bool createRosterFile(const QString& path, const QString& password, const QList<Person>& people = {},
                      QString* error = nullptr);

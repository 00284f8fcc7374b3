#pragma once

#include "roster/RosterFileMark.h"
#include "roster/RosterTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// The statements that lay out an empty roster: the table, the index by
// name that the gender look-ups go by, and the file's identity.
inline const QStringList kRosterSchema = QStringList{
    QStringLiteral("CREATE TABLE 值班人员 (姓名 TEXT, 职务 TEXT, 性别 TEXT)"),
    QStringLiteral("CREATE INDEX 值班人员_姓名 ON 值班人员 (姓名)"),
} + kMarkStatements;

// Makes a new roster file: an SQLCipher database keyed with the password
// (an empty one gives a plain file) that holds the table 值班人员, indexed by
// name for the gender look-ups, and the people given, in order, beside the
// file's identity. The build's preparer, the benchmarks and
// prepareRosterFile call it. False, with the reason in error, when it fails;
// the file must not exist yet, or be empty.
bool createRosterFile(const QString& path, const QString& password, const QList<Person>& people = {},
                      QString* error = nullptr);

// Prepares a user's first, empty roster in a folder of their own: the folder
// made where it is missing (mode 700), the file made whole under another
// name (mode 600) and given its own name only where none is there, so that
// a file that is there is never replaced and no half-made file is ever
// left under the roster's name. False when the folder or the file cannot
// be made, or the name was taken meanwhile.
bool prepareRosterFile(const QString& path, const QString& password);

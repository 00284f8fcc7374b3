#pragma once

#include "export/ScheduleTable.h"

#include <QByteArray>
#include <QString>

// A table as a CSV file that the spreadsheet programs of Chinese desktops
// open correctly: UTF-8 with a byte-order mark, comma separated, every
// record ended by CR LF.

// One field as written: quoted where it holds a comma, a quote or a line
// break, or begins or ends with a blank; a field that a spreadsheet would
// take for a formula (it begins with "=", "+", "-", "@", a tab or a CR)
// gets an apostrophe in front, so that it opens as the text it is.
QString csvField(const QString& text);

QByteArray csvFileBytes(const TableRows& rows);

#pragma once

#include "export/ScheduleTable.h"

#include <QString>

// Where the table goes when no spreadsheet program can be driven: to
// whatever program the desktop opens workbooks with.
class SpreadsheetHandOver {
public:
    virtual ~SpreadsheetHandOver() = default;

    // Writes the table as a workbook named baseName (a suffix added) and
    // has the desktop open it. False when the desktop has no program for
    // workbooks, or the file could not be written or handed on.
    virtual bool handOver(const TableRows& rows, const QString& baseName) = 0;
};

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
    // workbooks, the file could not be written or handed on, the program
    // failed to open it, or the user stopped the hand-over.
    virtual bool handOver(const TableRows& rows, const QString& baseName) = 0;
    // Whether the last hand-over was stopped by the user, who needs no
    // message then.
    virtual bool cancelledByUser() const { return false; }
};

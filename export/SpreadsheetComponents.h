#pragma once

#include <QString>

// The two components the export writes through: the spreadsheet program
// (`Excel程序`) and a workbook in it (`Excel工作簿`). createApplication
// reports a failure at once; every other request that fails is dropped, and
// what it would have set stays as it was, but a workbook remembers that its
// writes failed and says so when they end.
class SpreadsheetApplication {
public:
    virtual ~SpreadsheetApplication() = default;

    // Lets go of the program object held from before, without closing it,
    // then reaches a new one. False when no spreadsheet program can be had.
    virtual bool createApplication() = 0;
    virtual void setVisible(bool visible) = 0;

    // After createApplication failed: true when there is no program at all
    // (none installed, or it does not start), false when one may be there
    // but was given up on.
    virtual bool foundNoProgram() const { return false; }
    // Whether the user cancelled a wait on the program since
    // createApplication: the failures since then were the user's choice.
    virtual bool cancelledByUser() const { return false; }
};

class SpreadsheetWorkbook {
public:
    virtual ~SpreadsheetWorkbook() = default;

    // Drops what it held, adds a new workbook to the application and makes
    // its first sheet current. False when the application holds no program.
    virtual bool addWorkbook(SpreadsheetApplication& application) = 0;
    // Sheet n, counted from 1, of the workbook added last.
    virtual void setCurrentSheet(int n) = 0;
    // Only records the address.
    virtual void setRangeStart(const QString& address) = 0;
    // Records the address and makes the range from start to end on the
    // current sheet the current range.
    virtual void setRangeEnd(const QString& address) = 0;
    // Writes the text into the current range as literal text. The program
    // may gather the writes and store them when they end.
    virtual void setRangeValue(const QString& text) = 0;
    // The writes have ended: stores what was gathered. False when any write
    // since addWorkbook failed, found no workbook or was given up.
    virtual bool finishWrites() = 0;
};

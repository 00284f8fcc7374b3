#pragma once

#include "export/SpreadsheetComponents.h"
#include "export/SpreadsheetHandOver.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

// What a recording spreadsheet program was asked, in order, and what ended
// up in each workbook it added: address ("a1", or "a1:b2") to text.
struct SpreadsheetRecord {
    QStringList requests;
    QList<QMap<QString, QString>> workbooks;
    int programs = 0; // program objects created so far
};

// A spreadsheet program that only records. It can be told that no program
// can be created, or that it refuses to add workbooks.
class RecordingApplication : public SpreadsheetApplication {
public:
    explicit RecordingApplication(SpreadsheetRecord& record);

    bool createApplication() override;
    void setVisible(bool visible) override;
    bool foundNoProgram() const override { return !canStart && noneInstalled; }
    bool cancelledByUser() const override { return userCancels; }

    bool canStart = true;
    // Where it cannot start: because there is none (else it was given up on).
    bool noneInstalled = true;
    // The user cancels a wait on it (what fails then is the user's choice).
    bool userCancels = false;
    bool refusesWorkbooks = false;
    int program = 0; // the program object held; 0 for none
    SpreadsheetRecord& record;
};

// A hand-over that records the tables it was given, and takes them or not
// (the user's choice, where it cancels).
class RecordingHandOver : public SpreadsheetHandOver {
public:
    bool handOver(const TableRows& rows, const QString& baseName) override
    {
        given << QPair(rows, baseName);
        return takes;
    }
    bool cancelledByUser() const override { return cancels; }
    bool takes = true;
    // Refused because the user stopped it.
    bool cancels = false;
    QList<QPair<TableRows, QString>> given;
};

class RecordingWorkbook : public SpreadsheetWorkbook {
public:
    explicit RecordingWorkbook(SpreadsheetRecord& record);

    bool addWorkbook(SpreadsheetApplication& application) override;
    void setCurrentSheet(int n) override;
    void setRangeStart(const QString& address) override;
    void setRangeEnd(const QString& address) override;
    void setRangeValue(const QString& text) override;
    bool finishWrites() override;

private:
    SpreadsheetRecord& record_;
    int workbook_ = -1;
    int sheet_ = 0;
    QString start_;
    QString end_;
    QString range_;
    bool failed_ = false;
};

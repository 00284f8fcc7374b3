#pragma once

#include "export/SpreadsheetComponents.h"

#include <QList>
#include <QString>

#include <memory>

class CalcDocument;

// The spreadsheet program reached through the office bridge: LibreOffice
// Calc. Its program object is the office connection as this export sees
// it, with the documents added through it, which its visibility applies
// to. Letting it go leaves those documents open.
class UnoCalcApplication : public SpreadsheetApplication {
public:
    bool createApplication() override;
    void setVisible(bool visible) override;
    bool foundNoProgram() const override { return foundNoProgram_; }
    bool cancelledByUser() const override;

    bool holdsProgram() const { return connected_; }
    // A new document of this program, shown when the program is; null when
    // none could be added.
    std::shared_ptr<CalcDocument> addDocument();

private:
    bool connected_ = false;
    bool foundNoProgram_ = false;
    unsigned cancelsBefore_ = 0; // the user's cancels before createApplication
    QList<std::shared_ptr<CalcDocument>> documents_;
    bool visible_ = false;
};

// A workbook of the program above: one document, its current sheet and its
// current range. The texts written go to the office when the writes end,
// with the sheet made ready to print as a table: "值班周安排表" in the page
// header, "第 N 页" in the footer, borders round the written cells, their
// first row on every page, the pages centred.
class UnoCalcWorkbook : public SpreadsheetWorkbook {
public:
    bool addWorkbook(SpreadsheetApplication& application) override;
    void setCurrentSheet(int n) override;
    void setRangeStart(const QString& address) override;
    void setRangeEnd(const QString& address) override;
    void setRangeValue(const QString& text) override;
    bool finishWrites() override;

    // The document added last, for reading back.
    std::shared_ptr<CalcDocument> document() const { return document_; }

private:
    std::shared_ptr<CalcDocument> document_;
    int sheet_ = -1; // from 0; -1 for none
    QString start_;
    // The current range's cells: first row and column, last row and column,
    // from 0; empty when there is none.
    int top_ = -1, left_ = -1, bottom_ = -1, right_ = -1;
    bool failed_ = false;
};

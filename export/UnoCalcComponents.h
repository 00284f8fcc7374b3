#pragma once

#include "export/SpreadsheetComponents.h"
#include "export/uno/CalcAbi.h"

#include <QList>

#include <memory>

// The spreadsheet program reached through the UNO module: LibreOffice Calc.
// Its program object is the office connection as this export sees it, with
// the documents added through it, which its visibility applies to. Letting
// it go leaves those documents open.
class UnoCalcApplication : public SpreadsheetApplication {
public:
    bool createApplication() override;
    void setVisible(bool visible) override;

    // The module's table while a program object is held, else null.
    const DutyUnoCalcApi* calc() const { return calc_; }
    // A new document of this program, shown when the program is; null when
    // none could be added.
    std::shared_ptr<DutyCalcDocument> addDocument();

private:
    const DutyUnoCalcApi* calc_ = nullptr;
    QList<std::shared_ptr<DutyCalcDocument>> documents_;
    bool visible_ = false;
};

// A workbook of the program above: one document, its current sheet and its
// current range.
class UnoCalcWorkbook : public SpreadsheetWorkbook {
public:
    bool addWorkbook(SpreadsheetApplication& application) override;
    void setCurrentSheet(int n) override;
    void setRangeStart(const QString& address) override;
    void setRangeEnd(const QString& address) override;
    void setRangeValue(const QString& text) override;

    // The document added last and the table it works with, for reading back.
    std::shared_ptr<DutyCalcDocument> document() const { return document_; }
    const DutyUnoCalcApi* calc() const { return calc_; }

private:
    const DutyUnoCalcApi* calc_ = nullptr;
    std::shared_ptr<DutyCalcDocument> document_;
    std::shared_ptr<DutyCalcSheet> sheet_;
    std::shared_ptr<DutyCalcRange> range_;
    QString start_;
    QString end_;
};

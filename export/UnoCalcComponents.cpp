/*
 * Writes texts into Calc documents through a current cell range. The application connects first; a
 * workbook then takes a document from it, and a sheet number, a start address and an end address,
 * in that order, set the cells a value goes to. Values are handed to the CalcDocument at once, but
 * finishWrites has them stored, after asking for the print layout. Failures on the way gather in
 * failed_, which finishWrites reports and clears.
 */
#include "export/UnoCalcComponents.h"

#include "export/ScheduleTable.h"
#include "office/CalcDocument.h"
#include "office/OfficeCall.h"

#include <QRegularExpression>

namespace {

// A cell's name such as "b12" as its row and column from 0.
bool parseAddress(const QString& address, int* row, int* column)
{
    // One letter only, so columns run from a to z, and at most seven digits, so toInt cannot
    // overflow. "b12" gives column 1 and row 11; "b0" and "aa1" give false.
    static const QRegularExpression cell(QStringLiteral("^([a-zA-Z])([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch m = cell.match(address);
    if (!m.hasMatch())
        return false;
    *column = m.captured(1).toLower().at(0).unicode() - u'a';
    *row = m.captured(2).toInt() - 1;
    return true;
}

} // namespace

bool UnoCalcApplication::createApplication()
{
    // Letting go of the documents releases them; they stay open.
    documents_.clear();
    visible_ = false;
    cancelsBefore_ = OfficeCall::cancelledWaits();
    const CalcOffice::Reach reach = CalcOffice::connect();
    connected_ = reach == CalcOffice::Reach::Reached;
    foundNoProgram_ = reach == CalcOffice::Reach::NoOffice;
    return connected_;
}

bool UnoCalcApplication::cancelledByUser() const
{
    // The count is compared, never reset, so any wait cancelled since createApplication last began
    // makes this true.
    return OfficeCall::cancelledWaits() != cancelsBefore_;
}

void UnoCalcApplication::setVisible(bool visible)
{
    if (!connected_)
        return;
    visible_ = visible;
    if (visible)
        for (const std::shared_ptr<CalcDocument>& document : documents_)
            document->show();
}

std::shared_ptr<CalcDocument> UnoCalcApplication::addDocument()
{
    if (!connected_)
        return nullptr;
    std::shared_ptr<CalcDocument> document = CalcDocument::create();
    if (!document)
        return nullptr;
    if (visible_)
        document->show();
    documents_.append(document);
    return document;
}

bool UnoCalcWorkbook::addWorkbook(SpreadsheetApplication& application)
{
    document_.reset();
    sheet_ = -1;
    start_.clear();
    top_ = left_ = bottom_ = right_ = -1;
    failed_ = false;

    auto* program = dynamic_cast<UnoCalcApplication*>(&application);
    if (!program || !program->holdsProgram())
        return false;
    document_ = program->addDocument();
    // Without a document, every write of this workbook fails.
    failed_ = !document_;
    if (document_)
        sheet_ = 0;
    // True even when no document could be added; that failure shows in finishWrites instead.
    return true;
}

void UnoCalcWorkbook::setCurrentSheet(int n)
{
    // A new document has one sheet.
    if (document_ && n == 1)
        sheet_ = n - 1;
}

void UnoCalcWorkbook::setRangeStart(const QString& address)
{
    start_ = address;
}

void UnoCalcWorkbook::setRangeEnd(const QString& address)
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (sheet_ < 0 || !parseAddress(start_, &top, &left) || !parseAddress(address, &bottom, &right))
        return;
    // The two corners may come in either order: b3 to a1 gives rows 0 to 2 and columns 0 to 1.
    top_ = std::min(top, bottom);
    bottom_ = std::max(top, bottom);
    left_ = std::min(left, right);
    right_ = std::max(left, right);
}

void UnoCalcWorkbook::setRangeValue(const QString& text)
{
    if (top_ < 0 || !document_) {
        failed_ = true;
        return;
    }
    for (int row = top_; row <= bottom_; ++row)
        for (int column = left_; column <= right_; ++column)
            document_->setCellText(sheet_, row, column, text);
}

bool UnoCalcWorkbook::finishWrites()
{
    // The table is stored ready to print: titled, paged, with borders.
    if (document_ && sheet_ >= 0)
        document_->makePrintReady(sheet_, kScheduleTitle);
    // Storing is tried even after an earlier failure, so the texts that did reach the document are
    // not held back.
    const bool stored = document_ && document_->storeCells();
    const bool all = stored && !failed_;
    failed_ = false;
    return all;
}

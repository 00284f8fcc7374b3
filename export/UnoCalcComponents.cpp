#include "export/UnoCalcComponents.h"

#include "export/UnoModule.h"

namespace {

const char16_t* utf16(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

std::shared_ptr<DutyCalcSheet> sheetAt(const DutyUnoCalcApi* calc, DutyCalcDocument* document, int index)
{
    DutyCalcSheet* sheet = calc->sheetAt(document, index);
    if (!sheet)
        return nullptr;
    return std::shared_ptr<DutyCalcSheet>(sheet, [calc](DutyCalcSheet* s) { calc->releaseSheet(s); });
}

} // namespace

bool UnoCalcApplication::createApplication()
{
    // Letting go of the documents releases them; they stay open.
    documents_.clear();
    visible_ = false;
    calc_ = nullptr;

    const DutyUnoOfficeApi* office = UnoModule::office();
    const DutyUnoCalcApi* calc = UnoModule::calc();
    if (!office || !calc || !office->connect())
        return false;
    calc_ = calc;
    return true;
}

void UnoCalcApplication::setVisible(bool visible)
{
    if (!calc_)
        return;
    visible_ = visible;
    for (const std::shared_ptr<DutyCalcDocument>& document : documents_)
        calc_->setVisible(document.get(), visible ? 1 : 0);
}

std::shared_ptr<DutyCalcDocument> UnoCalcApplication::addDocument()
{
    if (!calc_)
        return nullptr;
    DutyCalcDocument* raw = calc_->newDocument();
    if (!raw)
        return nullptr;
    const DutyUnoCalcApi* calc = calc_;
    std::shared_ptr<DutyCalcDocument> document(raw, [calc](DutyCalcDocument* d) { calc->releaseDocument(d); });
    if (visible_)
        calc_->setVisible(raw, 1);
    documents_.append(document);
    return document;
}

bool UnoCalcWorkbook::addWorkbook(SpreadsheetApplication& application)
{
    range_.reset();
    sheet_.reset();
    document_.reset();
    start_.clear();
    end_.clear();
    calc_ = nullptr;

    auto* program = dynamic_cast<UnoCalcApplication*>(&application);
    if (!program || !program->calc())
        return false;
    calc_ = program->calc();
    document_ = program->addDocument();
    if (document_)
        sheet_ = sheetAt(calc_, document_.get(), 0);
    return true;
}

void UnoCalcWorkbook::setCurrentSheet(int n)
{
    if (!document_)
        return;
    if (std::shared_ptr<DutyCalcSheet> sheet = sheetAt(calc_, document_.get(), n - 1))
        sheet_ = sheet;
}

void UnoCalcWorkbook::setRangeStart(const QString& address)
{
    start_ = address;
}

void UnoCalcWorkbook::setRangeEnd(const QString& address)
{
    end_ = address;
    if (!sheet_)
        return;
    const QString name = start_ + QLatin1Char(':') + end_;
    DutyCalcRange* range = calc_->rangeByName(sheet_.get(), utf16(name), int(name.size()));
    if (!range)
        return;
    const DutyUnoCalcApi* calc = calc_;
    range_ = std::shared_ptr<DutyCalcRange>(range, [calc](DutyCalcRange* r) { calc->releaseRange(r); });
}

void UnoCalcWorkbook::setRangeValue(const QString& text)
{
    if (range_)
        calc_->setText(range_.get(), utf16(text), int(text.size()));
}

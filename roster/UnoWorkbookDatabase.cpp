#include "roster/UnoWorkbookDatabase.h"

#include "office/OfficeWorkbook.h"
#include "roster/ConnectionText.h"

#include <QFileInfo>

namespace {

// The import takes name, post and gender from the first three columns;
// nothing to their right is ever read.
constexpr int kColumnsRead = 3;

SheetValue::Kind kindOf(OfficeWorkbook::Cell::Kind kind)
{
    using Cell = OfficeWorkbook::Cell;
    switch (kind) {
    case Cell::Text:
        return SheetValue::Text;
    case Cell::Number:
        return SheetValue::Number;
    case Cell::Logical:
        return SheetValue::Logical;
    case Cell::Date:
        return SheetValue::Date;
    case Cell::Time:
        return SheetValue::Time;
    case Cell::DateTime:
        return SheetValue::DateTime;
    case Cell::Error:
        return SheetValue::Error;
    case Cell::Empty:
        break;
    }
    return SheetValue::Empty;
}

} // namespace

UnoWorkbookDatabase::UnoWorkbookDatabase() = default;

UnoWorkbookDatabase::~UnoWorkbookDatabase()
{
    closeWorkbook();
}

bool UnoWorkbookDatabase::odbcConnect(const QString& text)
{
    const std::optional<QString> path = connectionAttribute(text, QStringLiteral("DBQ"));
    if (!path)
        return false;
    // An empty file is no workbook, though the office would open it as a
    // new, empty one.
    const QFileInfo file(*path);
    if (!file.isFile() || file.size() == 0)
        return false;

    // No module, no office, a wait given up and no workbook all end here.
    std::unique_ptr<OfficeWorkbook> opened;
    if (OfficeWorkbook::open(file.absoluteFilePath(), opened) != OfficeWorkbook::Opening::Opened)
        return false;
    closeWorkbook();
    workbook_ = std::move(opened);
    return true;
}

ExternalDatabase::Handle UnoWorkbookDatabase::odbcQuery(const QString& query)
{
    const std::optional<QString> sheet = sheetOfQuery(query);
    if (!sheet || !workbook_)
        return 0;
    const std::optional<OfficeWorkbook::Sheet> read = workbook_->readUsedArea(*sheet, kColumnsRead);
    if (!read)
        return 0;

    auto result = std::make_shared<Result>();
    result->columns = read->columns;
    // The first row holds the column titles.
    if (read->rows > 1) {
        result->rows = QList<QList<SheetValue>>(read->rows - 1, QList<SheetValue>(read->columns));
        for (const OfficeWorkbook::Cell& cell : read->cells) {
            if (cell.row < 1 || cell.row >= read->rows || cell.column < 0 || cell.column >= read->columns)
                continue;
            result->rows[cell.row - 1][cell.column] = SheetValue{kindOf(cell.kind), cell.text, cell.number};
        }
    }
    results_.insert(++lastHandle_, result);
    return lastHandle_;
}

UnoWorkbookDatabase::Result* UnoWorkbookDatabase::result(Handle handle)
{
    const auto found = results_.constFind(handle);
    return found == results_.constEnd() ? nullptr : found->get();
}

void UnoWorkbookDatabase::odbcMoveFirst(Handle handle)
{
    if (Result* r = result(handle))
        r->current = 0;
}

bool UnoWorkbookDatabase::odbcAtEnd(Handle handle)
{
    const Result* r = result(handle);
    return !r || r->current >= r->rows.size();
}

SheetValue UnoWorkbookDatabase::odbcReadColumn(Handle handle, int column)
{
    const Result* r = result(handle);
    if (!r || r->current >= r->rows.size() || column < 1 || column > r->columns)
        return SheetValue{};
    return r->rows[r->current][column - 1];
}

void UnoWorkbookDatabase::odbcMoveNext(Handle handle)
{
    Result* r = result(handle);
    if (r && r->current < r->rows.size())
        ++r->current;
}

void UnoWorkbookDatabase::odbcCloseQuery(Handle handle)
{
    if (handle == 0)
        results_.clear();
    else
        results_.remove(handle);
}

void UnoWorkbookDatabase::odbcDisconnect()
{
    closeWorkbook();
}

void UnoWorkbookDatabase::closeWorkbook()
{
    results_.clear();
    workbook_.reset();
}

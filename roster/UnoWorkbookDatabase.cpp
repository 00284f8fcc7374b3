#include "roster/UnoWorkbookDatabase.h"

#include "export/UnoModule.h"
#include "roster/ConnectionText.h"
#include "roster/uno/WorkbookAbi.h"

#include <QFileInfo>

namespace {

const DutyUnoWorkbookApi* workbookApi()
{
    return UnoModule::table<DutyUnoWorkbookApi>(DUTY_UNO_WORKBOOK_ENTRY);
}

SheetValue::Kind kindOf(int kind)
{
    switch (kind) {
    case kDutySheetText:
        return SheetValue::Text;
    case kDutySheetNumber:
        return SheetValue::Number;
    case kDutySheetLogical:
        return SheetValue::Logical;
    case kDutySheetDate:
        return SheetValue::Date;
    case kDutySheetTime:
        return SheetValue::Time;
    case kDutySheetDateTime:
        return SheetValue::DateTime;
    case kDutySheetError:
        return SheetValue::Error;
    default:
        return SheetValue::Empty;
    }
}

struct SheetGrid {
    int rows = 0;
    int columns = 0;
    QList<QList<SheetValue>> cells;

    // Every cell empty, once the size is known; the module sends only the
    // cells that hold something.
    void allocate()
    {
        if (cells.isEmpty())
            cells = QList<QList<SheetValue>>(rows, QList<SheetValue>(columns));
    }
};

void receiveCell(void* context, int row, int column, int kind, double number, const char16_t* text, int length)
{
    auto* grid = static_cast<SheetGrid*>(context);
    grid->allocate();
    if (row < 0 || row >= grid->rows || column < 0 || column >= grid->columns)
        return;
    SheetValue& value = grid->cells[row][column];
    value.kind = kindOf(kind);
    value.number = number;
    if (text && length > 0)
        value.text = QString::fromUtf16(text, length);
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

    // No module, no office and no workbook all end here.
    const DutyUnoWorkbookApi* api = workbookApi();
    if (!api)
        return false;
    const QString full = file.absoluteFilePath();
    DutyWorkbook* opened = api->open(reinterpret_cast<const char16_t*>(full.utf16()), int(full.size()), nullptr);
    if (!opened)
        return false;
    closeWorkbook();
    api_ = api;
    workbook_ = opened;
    return true;
}

ExternalDatabase::Handle UnoWorkbookDatabase::odbcQuery(const QString& query)
{
    const std::optional<QString> sheet = sheetOfQuery(query);
    if (!sheet || !workbook_)
        return 0;
    // The module sets the size before it hands over the first cell.
    SheetGrid grid;
    if (!api_->readSheet(workbook_, reinterpret_cast<const char16_t*>(sheet->utf16()), int(sheet->size()), &grid.rows,
                         &grid.columns, &receiveCell, &grid))
        return 0;

    auto result = std::make_shared<Result>();
    result->columns = grid.columns;
    // The first row holds the column titles.
    if (grid.rows > 1) {
        grid.allocate();
        result->rows = grid.cells.mid(1);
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
    if (workbook_ && api_)
        api_->close(workbook_);
    workbook_ = nullptr;
}

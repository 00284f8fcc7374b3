/*
 * Answers the import's queries from a workbook or a CSV file. Connecting leaves either workbook_
 * or csvTable_ set and drops the other. A query copies the sheet's rows into a Result with a
 * cursor of its own, kept in results_ under a new handle; moving and reading then work on that
 * copy alone. Disconnecting discards the source and every result with it.
 */
#include "roster/UnoWorkbookDatabase.h"

#include "office/OfficeWorkbook.h"
#include "roster/ConnectionText.h"
#include "roster/WorkbookFileKind.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The import takes name, post and gender from the first three columns;
// nothing to their right is ever read.
constexpr int kColumnsRead = 3;

// The name the one sheet of a CSV file goes by.
const QString kCsvSheetName = QStringLiteral("sheet1");

// Enough of a file's start to tell a workbook from text.
constexpr qint64 kHeadBytes = 512;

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
    // Reached for Empty, and for a number outside the enumeration too, so the function has a value
    // to return in every case.
    return SheetValue::Empty;
}

} // namespace

UnoWorkbookDatabase::UnoWorkbookDatabase() = default;

UnoWorkbookDatabase::~UnoWorkbookDatabase()
{
    // The destructor is defined here because unique_ptr needs the full OfficeWorkbook type to
    // delete it, and the header only declares that class.
    closeWorkbook();
}

bool UnoWorkbookDatabase::odbcConnect(const QString& text)
{
    const std::optional<QString> path = connectionAttribute(text, QStringLiteral("DBQ"));
    if (!path)
        return false;
    const QFileInfo info(*path);
    if (!info.isFile())
        return false;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;

    // peek leaves the read position at the start, so that readAll below still gets the whole file.
    switch (workbookFileKind(info.fileName(), file.peek(kHeadBytes))) {
    case WorkbookFileKind::Empty:
        // No workbook, though the office would open it as a new, empty one.
        return false;
    case WorkbookFileKind::CsvText: {
        // readAll cannot report a failure by its return value, so a file cut short by a read error
        // shows only in file.error().
        std::optional<CsvRows> table = readCsvTable(file.readAll());
        if (!table || file.error() != QFileDevice::NoError)
            return false;
        // The former connection goes only now that the new table is complete: a failed connect
        // leaves the old source and its results usable. The workbook branch below keeps the same
        // order.
        closeWorkbook();
        csvTable_ = std::move(table);
        return true;
    }
    case WorkbookFileKind::Workbook:
        break;
    }
    file.close();

    // No module, no office, a wait given up and no workbook all end here.
    std::unique_ptr<OfficeWorkbook> opened;
    if (OfficeWorkbook::open(info.absoluteFilePath(), opened) != OfficeWorkbook::Opening::Opened)
        return false;
    closeWorkbook();
    workbook_ = std::move(opened);
    return true;
}

ExternalDatabase::Handle UnoWorkbookDatabase::odbcQuery(const QString& query)
{
    const std::optional<QString> sheet = sheetOfQuery(query);
    if (!sheet)
        return 0;
    const std::shared_ptr<Result> result = readSheet(*sheet);
    if (!result)
        return 0;
    // Counting up before use makes the first handle 1. 0 stays free to mean a failed query here
    // and all queries in odbcCloseQuery.
    results_.insert(++lastHandle_, result);
    return lastHandle_;
}

std::shared_ptr<UnoWorkbookDatabase::Result> UnoWorkbookDatabase::readSheet(const QString& sheet)
{
    auto result = std::make_shared<Result>();
    if (csvTable_) {
        if (sheet.compare(kCsvSheetName, Qt::CaseInsensitive) != 0)
            return nullptr;
        // The width is that of the longest record, titles included, but at most three: records of
        // 2, 5 and 1 fields give 3.
        for (const QStringList& record : *csvTable_)
            result->columns = std::max(result->columns, int(std::min<qsizetype>(record.size(), kColumnsRead)));
        for (qsizetype r = 1; r < csvTable_->size(); ++r) {
            const QStringList& record = csvTable_->at(r);
            // Each row gets the full width first, so a short record or an empty field leaves a
            // default value in its place.
            QList<SheetValue> row(result->columns);
            for (int c = 0; c < result->columns && c < record.size(); ++c)
                if (!record[c].isEmpty())
                    row[c] = SheetValue::ofText(record[c]);
            result->rows << row;
        }
        return result;
    }

    if (!workbook_)
        return nullptr;
    const std::optional<OfficeWorkbook::Sheet> read = workbook_->readUsedArea(sheet, kColumnsRead);
    if (!read)
        return nullptr;

    result->columns = read->columns;
    // The first row holds the column titles.
    if (read->rows > 1) {
        // Rows are laid out in full before the cells are placed, so a position for which no cell
        // comes keeps a default value.
        result->rows = QList<QList<SheetValue>>(read->rows - 1, QList<SheetValue>(read->columns));
        for (const OfficeWorkbook::Cell& cell : read->cells) {
            // Skips the title row and whatever lies outside the area, which would index past the
            // lists below. A cell in row 4, column 1 lands in rows[3][1].
            if (cell.row < 1 || cell.row >= read->rows || cell.column < 0 || cell.column >= read->columns)
                continue;
            result->rows[cell.row - 1][cell.column] = SheetValue{kindOf(cell.kind), cell.text, cell.number};
        }
    }
    return result;
}

UnoWorkbookDatabase::Result* UnoWorkbookDatabase::result(Handle handle)
{
    // The pointer belongs to results_ and is valid only until that query is closed or the workbook
    // is.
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
    // An unknown or closed handle counts as at its end, so a loop over it stops at once.
    return !r || r->current >= r->rows.size();
}

SheetValue UnoWorkbookDatabase::odbcReadColumn(Handle handle, int column)
{
    const Result* r = result(handle);
    // Columns count from 1 for the caller and from 0 in the row.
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
    // lastHandle_ is not reset, so a handle from an earlier connection does not come to name a
    // later result.
    results_.clear();
    workbook_.reset();
    csvTable_.reset();
}

#include "office/uno/SheetReading.h"

#include "office/uno/GiveUp.h"
#include "office/uno/OfficeAbi.h"
#include "office/uno/OfficeDocument.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/Date.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

using namespace css;
using rtl::OUString;

namespace {

// The kind a number format gives the values it shows.
int kindOfFormatType(sal_Int16 type)
{
    if (type & util::NumberFormat::LOGICAL)
        return kDutyCellLogical;
    const bool date = type & util::NumberFormat::DATE;
    const bool time = type & util::NumberFormat::TIME;
    if (date && time)
        return kDutyCellDateTime;
    if (date)
        return kDutyCellDate;
    if (time)
        return kDutyCellTime;
    return kDutyCellNumber;
}

// Whether the name is name, a blank, "-" and digits: what the office's
// Office Open XML import makes of a sheet whose name differs only in case
// from "Sheet1", the sheet of the new document it loads into (a sheet1
// saved by Excel or by the office itself arrives as "sheet1 -1").
bool isRenamedOnLoad(const OUString& candidate, const OUString& name)
{
    if (candidate.getLength() < name.getLength() + 3
        || !candidate.copy(0, name.getLength()).equalsIgnoreAsciiCase(name)
        || !candidate.copy(name.getLength()).startsWith(" -"))
        return false;
    for (sal_Int32 i = name.getLength() + 2; i < candidate.getLength(); ++i)
        if (candidate[i] < '0' || candidate[i] > '9')
            return false;
    return true;
}

OUString sheetNamed(const uno::Reference<sheet::XSpreadsheetDocument>& document,
                    const uno::Reference<container::XNameAccess>& sheets, const OUString& name)
{
    if (sheets->hasByName(name))
        return name;
    const uno::Sequence<OUString> names = sheets->getElementNames();
    for (const OUString& candidate : names)
        if (candidate.equalsIgnoreAsciiCase(name))
            return candidate;
    // A workbook holds no two sheets whose names differ in case only, so
    // a renamed one stands for the name it had in the file.
    const OUString filter = loadFilterOf(document);
    if (filter.indexOf("Open XML") >= 0 || filter.indexOf("2007") >= 0) {
        for (const OUString& candidate : names)
            if (isRenamedOnLoad(candidate, name))
                return candidate;
    }
    return OUString();
}

// Days from 1899-12-30 to the document's own day zero (1904-01-01 in
// workbooks of the 1904 date system).
double nullDateOffset(const uno::Reference<sheet::XSpreadsheetDocument>& document)
{
    util::Date nullDate(30, 12, 1899);
    uno::Reference<beans::XPropertySet>(document, uno::UNO_QUERY_THROW)->getPropertyValue("NullDate") >>= nullDate;
    using namespace std::chrono;
    const sys_days from{year{1899} / December / 30};
    const sys_days to{year{nullDate.Year} / month{nullDate.Month} / day{nullDate.Day}};
    return double((to - from).count());
}

// The kinds of the numbers of a block of rows: from column a, its rows
// counted from its first, which is row top of the sheet.
class AreaKinds {
public:
    AreaKinds(int rows, int columns, sal_Int32 top)
        : columns_(columns)
        , top_(top)
        , kinds_(std::size_t(rows) * std::size_t(columns), kGeneralNumber)
    {
    }
    // A number under the General format, the format of a cell nobody
    // formatted: the only one under which the office shows a logical
    // result of a formula as TRUE or FALSE by itself.
    static constexpr int kGeneralNumber = -1;

    // The cells of a range of the sheet (as the office names ranges) that
    // lie in the block.
    void mark(const table::CellRangeAddress& a, int kind)
    {
        const table::CellRangeAddress in = within(a);
        for (sal_Int32 r = in.StartRow; r <= in.EndRow; ++r)
            for (sal_Int32 c = in.StartColumn; c <= in.EndColumn; ++c)
                markAt(r, c, kind);
    }
    void markAt(sal_Int32 row, sal_Int32 column, int kind)
    {
        kinds_[std::size_t(row) * columns_ + std::size_t(column)] = kind;
    }
    // A range of the sheet as rows and columns of the block, cut to it
    // (empty, with its end before its start, when it lies outside).
    table::CellRangeAddress within(const table::CellRangeAddress& a) const
    {
        table::CellRangeAddress in = a;
        in.StartRow = std::max<sal_Int32>(0, a.StartRow - top_);
        in.EndRow = std::min<sal_Int32>(a.EndRow - top_, rows() - 1);
        in.StartColumn = std::max<sal_Int32>(0, a.StartColumn);
        in.EndColumn = std::min<sal_Int32>(a.EndColumn, columns() - 1);
        return in;
    }
    int at(int row, int column) const { return kinds_[std::size_t(row) * columns_ + std::size_t(column)]; }
    int rows() const { return int(kinds_.size() / columns_); }
    int columns() const { return int(columns_); }

private:
    std::size_t columns_;
    sal_Int32 top_;
    std::vector<int> kinds_;
};

// The kinds of the numeric cells of the block, from the number formats in
// use: one request per distinct format, not per cell; kindOfKey keeps what
// earlier blocks learnt of the formats.
void markNumberFormats(const uno::Reference<util::XNumberFormats>& formats, const uno::Reference<table::XCellRange>& area,
                       std::map<sal_Int32, int>& kindOfKey, AreaKinds& kinds)
{
    const uno::Reference<container::XIndexAccess> groups
        = present(uno::Reference<sheet::XUniqueCellFormatRangesSupplier>(area, uno::UNO_QUERY_THROW)
              ->getUniqueCellFormatRanges());
    const sal_Int32 count = groups->getCount();
    for (sal_Int32 i = 0; i < count; ++i) {
        const uno::Reference<sheet::XSheetCellRanges> group(groups->getByIndex(i), uno::UNO_QUERY_THROW);
        sal_Int32 key = 0;
        uno::Reference<beans::XPropertySet>(group, uno::UNO_QUERY_THROW)->getPropertyValue("NumberFormat") >>= key;
        auto known = kindOfKey.find(key);
        if (known == kindOfKey.end()) {
            sal_Int16 type = util::NumberFormat::NUMBER;
            int kind = kDutyCellNumber;
            if (const uno::Reference<beans::XPropertySet> format = formats->getByKey(key); format.is()) {
                format->getPropertyValue("Type") >>= type;
                kind = kindOfFormatType(type);
                lang::Locale locale;
                format->getPropertyValue("Locale") >>= locale;
                if (kind == kDutyCellNumber
                    && uno::Reference<util::XNumberFormatTypes>(formats, uno::UNO_QUERY_THROW)->getStandardIndex(locale)
                           == key)
                    kind = AreaKinds::kGeneralNumber;
            }
            known = kindOfKey.emplace(key, kind).first;
        }
        if (known->second == AreaKinds::kGeneralNumber)
            continue;
        for (const table::CellRangeAddress& a : group->getRangeAddresses())
            kinds.mark(a, known->second);
    }
}

// A block of formula cells that holds candidates for a logical result.
struct FormulaBlock {
    table::CellRangeAddress address; // rows and columns of the block of rows read
    uno::Reference<table::XCellRange> range;
    uno::Sequence<uno::Sequence<OUString>> formulas;
};

using IsCandidate = std::function<bool(sal_Int32, sal_Int32)>;

// Takes as logical the block's candidates whose format is now LOGICAL and
// whose result is the saved one: one request for the results, a few for
// the formats of the block.
void markEnteredLogical(const uno::Reference<util::XNumberFormats>& formats, const FormulaBlock& block,
                        const uno::Sequence<uno::Sequence<uno::Any>>& data, const IsCandidate& candidate,
                        std::map<sal_Int32, bool>& logicalFormat, AreaKinds& kinds)
{
    const table::CellRangeAddress& a = block.address;
    const uno::Sequence<uno::Sequence<uno::Any>> results
        = uno::Reference<sheet::XCellRangeData>(block.range, uno::UNO_QUERY_THROW)->getDataArray();
    const uno::Reference<container::XIndexAccess> groups
        = present(uno::Reference<sheet::XUniqueCellFormatRangesSupplier>(block.range, uno::UNO_QUERY_THROW)
              ->getUniqueCellFormatRanges());
    const sal_Int32 count = groups->getCount();
    for (sal_Int32 i = 0; i < count; ++i) {
        const uno::Reference<sheet::XSheetCellRanges> group(groups->getByIndex(i), uno::UNO_QUERY_THROW);
        sal_Int32 key = 0;
        uno::Reference<beans::XPropertySet>(group, uno::UNO_QUERY_THROW)->getPropertyValue("NumberFormat") >>= key;
        auto known = logicalFormat.find(key);
        if (known == logicalFormat.end()) {
            sal_Int16 type = util::NumberFormat::NUMBER;
            if (const uno::Reference<beans::XPropertySet> format = formats->getByKey(key); format.is())
                format->getPropertyValue("Type") >>= type;
            known = logicalFormat.emplace(key, (type & util::NumberFormat::LOGICAL) != 0).first;
        }
        if (!known->second)
            continue;
        for (const table::CellRangeAddress& sheetRange : group->getRangeAddresses()) {
            const table::CellRangeAddress g = kinds.within(sheetRange);
            for (sal_Int32 r = std::max(g.StartRow, a.StartRow); r <= std::min(g.EndRow, a.EndRow); ++r)
                for (sal_Int32 c = std::max(g.StartColumn, a.StartColumn); c <= std::min(g.EndColumn, a.EndColumn); ++c)
                    if (candidate(r, c) && results[r - a.StartRow][c - a.StartColumn] == data[r][c])
                        kinds.markAt(r, c, kDutyCellLogical);
        }
    }
}

// Enters the block's candidates again one cell at a time: a request a
// candidate. A cell of an array formula refuses and keeps its saved number.
void enterCandidatesAgain(const FormulaBlock& block, const IsCandidate& candidate)
{
    const table::CellRangeAddress& a = block.address;
    for (sal_Int32 r = a.StartRow; r <= a.EndRow; ++r)
        for (sal_Int32 c = a.StartColumn; c <= a.EndColumn; ++c)
            if (candidate(r, c)) {
                try {
                    present(block.range->getCellByPosition(c - a.StartColumn, r - a.StartRow))
                        ->setFormula(block.formulas[r - a.StartRow][c - a.StartColumn]);
                } catch (const uno::RuntimeException&) {
                    // part of an array formula: its saved number stands
                }
            }
}

// Enters the block's own formulas again, all in one request. The texts are
// the same, so every cell keeps its value and no formula sees a neighbour
// change. False when the office refuses the block.
bool enterBlockAgain(const FormulaBlock& block)
{
    try {
        uno::Reference<sheet::XCellRangeFormula>(block.range, uno::UNO_QUERY_THROW)->setFormulaArray(block.formulas);
    } catch (const uno::RuntimeException&) {
        return false;
    }
    return true;
}

// A formula whose result is a logical value (a comparison, AND(), the
// constants =TRUE() and =FALSE() of an .xls file) gives the number 1 or 0.
// A spreadsheet program shows it as TRUE or FALSE under the General format,
// but a result loaded from the file is a plain number: the office gives a
// cell of the General format the format its result calls for only when it
// calculates a formula entered so. The blocks of formulas that hold
// candidates (General numbers of 0 or 1 from formulas) are therefore
// entered again in this hidden copy, which is editable and never saved, a
// block at a time, each with its own texts, so that a formula that reads
// another always sees that one's own value. A block that holds part of an
// array formula enters its candidates again one at a time instead. A
// result that comes out different from the saved one leaves the saved
// number.
void markLogicalResults(const uno::Reference<util::XNumberFormats>& formats,
                        const uno::Reference<table::XCellRange>& area,
                        const uno::Sequence<uno::Sequence<uno::Any>>& data, std::map<sal_Int32, bool>& logicalFormat,
                        AreaKinds& kinds)
{
    const IsCandidate candidate = [&](sal_Int32 r, sal_Int32 c) {
        double number = -1;
        return kinds.at(r, c) == AreaKinds::kGeneralNumber && (data[r][c] >>= number) && (number == 0 || number == 1);
    };
    const uno::Reference<sheet::XSheetCellRanges> formulas
        = present(uno::Reference<sheet::XCellRangesQuery>(area, uno::UNO_QUERY_THROW)
              ->queryFormulaCells(sheet::FormulaResult::VALUE));
    std::vector<FormulaBlock> blocks;
    for (const table::CellRangeAddress& found : formulas->getRangeAddresses()) {
        const table::CellRangeAddress a = kinds.within(found);
        bool any = false;
        for (sal_Int32 r = a.StartRow; r <= a.EndRow; ++r)
            for (sal_Int32 c = a.StartColumn; c <= a.EndColumn; ++c)
                any = any || candidate(r, c);
        if (!any)
            continue;
        const uno::Reference<table::XCellRange> range
            = area->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow);
        blocks.push_back({a, range, uno::Reference<sheet::XCellRangeFormula>(range, uno::UNO_QUERY_THROW)->getFormulaArray()});
    }
    if (blocks.empty())
        return;

    // An array formula cannot be rewritten in part, and rewritten whole
    // as plain formulas it would change what it hands on.
    const auto entersAlone = [](const FormulaBlock& block) {
        for (const auto& row : block.formulas)
            for (const OUString& formula : row)
                if (formula.startsWith("{"))
                    return true;
        return false;
    };
    for (const FormulaBlock& block : blocks) {
        stopIfGivenUp();
        if (entersAlone(block) || !enterBlockAgain(block))
            enterCandidatesAgain(block, candidate);
        markEnteredLogical(formats, block, data, candidate, logicalFormat, kinds);
    }
}

// Rows of the used area read with one request each: a give-up ends the
// reading after the block at hand, and a block's exact texts come with a
// few requests more.
constexpr sal_Int32 kRowsPerBlock = 4096;

bool hasControlCharacter(const OUString& text)
{
    for (sal_Int32 i = 0; i < text.getLength(); ++i)
        if (text[i] < 0x20)
            return true;
    return false;
}

// The bulk read hands over a text held with the office's own formatting
// (what a workbook's cell with a tab in it loads as) with U+0001 for every
// tab, and for any other such element; every other character, control
// characters included, comes as it is.
bool hasStandIn(const OUString& text)
{
    return text.indexOf(u'\u0001') >= 0;
}

// The cells of a block that are formulas, by position in the block.
std::vector<bool> formulaCellsOf(const uno::Reference<table::XCellRange>& block, sal_Int32 rows, sal_Int32 columns)
{
    std::vector<bool> formula(std::size_t(rows) * std::size_t(columns), false);
    const uno::Reference<sheet::XSheetCellRanges> found
        = present(uno::Reference<sheet::XCellRangesQuery>(block, uno::UNO_QUERY_THROW)
              ->queryContentCells(sheet::CellFlags::FORMULA));
    const uno::Reference<sheet::XCellRangeAddressable> origin(block, uno::UNO_QUERY_THROW);
    const table::CellRangeAddress o = origin->getRangeAddress();
    for (const table::CellRangeAddress& a : found->getRangeAddresses())
        for (sal_Int32 r = a.StartRow; r <= std::min(a.EndRow, o.StartRow + rows - 1); ++r)
            for (sal_Int32 c = a.StartColumn; c <= std::min(a.EndColumn, o.StartColumn + columns - 1); ++c)
                formula[std::size_t(r - o.StartRow) * std::size_t(columns) + std::size_t(c - o.StartColumn)] = true;
    return formula;
}

// Puts the exact characters in place of a block's texts that may have come
// changed. A text cell's input text (its "formula") holds them all, with an
// apostrophe in front of one that would read as a number or begins with an
// apostrophe itself: one request for the whole block. A formula's result
// is read as the cell shows it, one request each; they are rare.
void putExactTexts(const uno::Reference<table::XCellRange>& block, uno::Sequence<uno::Sequence<uno::Any>>& data)
{
    const sal_Int32 rows = data.getLength();
    const sal_Int32 columns = rows > 0 ? data[0].getLength() : 0;
    bool anyControl = false;
    for (const auto& row : data)
        for (const uno::Any& value : row)
            if (OUString text; !anyControl && (value >>= text))
                anyControl = hasControlCharacter(text);
    if (!anyControl)
        return;
    const std::vector<bool> formula = formulaCellsOf(block, rows, columns);
    uno::Sequence<uno::Sequence<OUString>> inputs;
    for (sal_Int32 r = 0; r < rows; ++r) {
        uno::Any* cells = data.getArray()[r].getArray();
        for (sal_Int32 c = 0; c < data[r].getLength(); ++c) {
            OUString text;
            if (!(cells[c] >>= text))
                continue;
            if (formula[std::size_t(r) * std::size_t(columns) + std::size_t(c)]) {
                if (hasControlCharacter(text))
                    cells[c] <<= uno::Reference<text::XText>(block->getCellByPosition(c, r), uno::UNO_QUERY_THROW)
                                     ->getString();
                continue;
            }
            if (!hasStandIn(text))
                continue;
            if (!inputs.hasElements())
                inputs = uno::Reference<sheet::XCellRangeFormula>(block, uno::UNO_QUERY_THROW)->getFormulaArray();
            const OUString& input = inputs[r][c];
            cells[c] <<= input.startsWith("'") ? input.copy(1) : input;
        }
    }
}

// What the reading of one sheet learns once for all its blocks of rows.
struct SheetFormats {
    uno::Reference<util::XNumberFormats> formats;
    std::map<sal_Int32, int> kindOfKey;
    std::map<sal_Int32, bool> logicalFormat;
    std::optional<double> dayOffset;
};

// Hands over the cells of a block of rows that are not empty, the block's
// first row being row top of the sheet: texts (exact), numbers by the kind
// their format gives them, errors as their cells show them.
void handBlock(const uno::Reference<sheet::XSpreadsheetDocument>& document, const uno::Reference<table::XCellRange>& block,
               sal_Int32 top, const uno::Sequence<uno::Sequence<uno::Any>>& data, SheetFormats& known,
               const std::function<void(const SheetCell&)>& take)
{
    const int rows = data.getLength();
    const int columns = rows > 0 ? data[0].getLength() : 0;
    if (rows == 0 || columns == 0)
        return;
    bool anyNumber = false;
    for (const auto& row : data)
        for (const uno::Any& value : row)
            anyNumber = anyNumber || value.getValueTypeClass() == uno::TypeClass_DOUBLE;
    AreaKinds kinds(rows, columns, top);
    if (anyNumber) {
        if (!known.formats.is())
            known.formats = present(
                uno::Reference<util::XNumberFormatsSupplier>(document, uno::UNO_QUERY_THROW)->getNumberFormats());
        stopIfGivenUp();
        markNumberFormats(known.formats, block, known.kindOfKey, kinds);
        stopIfGivenUp();
        markLogicalResults(known.formats, block, data, known.logicalFormat, kinds);
        if (!known.dayOffset)
            known.dayOffset = nullDateOffset(document);
    }

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns && c < data[r].getLength(); ++c) {
            const uno::Any& value = data[r][c];
            SheetCell cell{int(top) + r, c, kDutyCellEmpty, 0, OUString()};
            if (value.getValueTypeClass() == uno::TypeClass_STRING) {
                value >>= cell.text;
                if (cell.text.isEmpty())
                    continue;
                cell.kind = kDutyCellText;
            } else if (value.getValueTypeClass() == uno::TypeClass_DOUBLE) {
                value >>= cell.number;
                cell.kind = kinds.at(r, c) == AreaKinds::kGeneralNumber ? int(kDutyCellNumber) : kinds.at(r, c);
                if (cell.kind == kDutyCellDate || cell.kind == kDutyCellTime || cell.kind == kDutyCellDateTime)
                    cell.number += known.dayOffset.value_or(0);
            } else {
                // An error: its text, as the cell shows it, one request each.
                const uno::Reference<text::XText> shown(block->getCellByPosition(c, r), uno::UNO_QUERY_THROW);
                cell.text = shown->getString();
                cell.kind = kDutyCellError;
            }
            take(cell);
        }
    }
}

} // namespace

OUString loadFilterOf(const uno::Reference<uno::XInterface>& component)
{
    const uno::Reference<frame::XModel> model(component, uno::UNO_QUERY);
    if (!model.is())
        return OUString();
    OUString filter;
    for (const beans::PropertyValue& arg : model->getArgs())
        if (arg.Name == "FilterName")
            arg.Value >>= filter;
    return filter;
}

bool isWorkbookFilter(const OUString& filterName)
{
    // Excel's binary workbooks from 4.0 on (.xls), its XML ones (.xlsx,
    // .xlsm, also as LibreOffice names them) and OpenDocument's, zipped
    // (.ods) or flat (.fods); not the text, HTML or database filters.
    return filterName.startsWith("MS Excel") || filterName.startsWith("Calc MS Excel")
           || filterName.startsWith("Calc Office Open XML") || filterName == "calc8"
           || filterName == "calc8_template" || filterName == "OpenDocument Spreadsheet Flat XML";
}

bool readSheetArea(const uno::Reference<sheet::XSpreadsheetDocument>& document, const OUString& name, int maxColumns,
                   const std::function<void(int rows, int columns)>& size,
                   const std::function<void(const SheetCell&)>& take)
{
    const uno::Reference<container::XNameAccess> sheets(document->getSheets(), uno::UNO_QUERY_THROW);
    const OUString found = sheetNamed(document, sheets, name);
    if (found.isEmpty())
        return false;
    const uno::Reference<sheet::XSpreadsheet> sheet(sheets->getByName(found), uno::UNO_QUERY_THROW);

    const uno::Reference<sheet::XSheetCellCursor> cursor = present(sheet->createCursor());
    uno::Reference<sheet::XUsedAreaCursor>(cursor, uno::UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
    const table::CellRangeAddress end
        = uno::Reference<sheet::XCellRangeAddressable>(cursor, uno::UNO_QUERY_THROW)->getRangeAddress();
    // Only the columns asked for: a value far to the right costs nothing.
    const sal_Int32 lastColumn = maxColumns > 0 ? std::min<sal_Int32>(end.EndColumn, maxColumns - 1) : end.EndColumn;
    const uno::Reference<table::XCellRange> area = present(sheet->getCellRangeByPosition(0, 0, lastColumn, end.EndRow));
    size(end.EndRow + 1, lastColumn + 1);

    // A block of rows at a time, each read with one request and handed
    // over before the next: the sheet is never held whole.
    SheetFormats known;
    for (sal_Int32 top = 0; top <= end.EndRow; top += kRowsPerBlock) {
        stopIfGivenUp();
        const sal_Int32 bottom = std::min(end.EndRow, top + kRowsPerBlock - 1);
        const uno::Reference<table::XCellRange> block = present(area->getCellRangeByPosition(0, top, lastColumn, bottom));
        uno::Sequence<uno::Sequence<uno::Any>> values
            = uno::Reference<sheet::XCellRangeData>(block, uno::UNO_QUERY_THROW)->getDataArray();
        putExactTexts(block, values);
        noteBlockDone();
        handBlock(document, block, top, values, known, take);
    }
    return true;
}

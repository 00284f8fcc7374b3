// Requests on spreadsheet documents: new ones for the export, showing them,
// writing a block of texts, and reading cells and column widths back for
// checks.

#include "office/uno/GiveUp.h"
#include "office/uno/OfficeConnection.h"
#include "office/uno/OfficeDocument.h"
#include "office/uno/OfficeRequests.h"

#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

using namespace css;
using rtl::OUString;

namespace {

uno::Reference<awt::XWindow> windowOf(const DutyOfficeDocument* document)
{
    const uno::Reference<frame::XModel> model(document->document, uno::UNO_QUERY_THROW);
    const uno::Reference<frame::XFrame> frame = present(model->getCurrentController())->getFrame();
    return present(present(frame)->getContainerWindow());
}

// Rows stored with one request each: a give-up ends the writing after the
// block at hand, and a table of ten years' days is still a single block.
constexpr int kRowsPerWrite = 4096;

// Each column's texts, each once, in the order they first appear; none
// for a column that holds more than most of them, which is then no longer
// looked at.
std::vector<std::optional<std::vector<OUString>>> repeatedTexts(const char16_t* const* texts, const int* lengths,
                                                                int rows, int columns, int most)
{
    std::vector<std::optional<std::vector<OUString>>> distinct(static_cast<std::size_t>(columns), std::vector<OUString>{});
    std::vector<std::unordered_set<std::u16string_view>> seen{std::size_t(columns)};
    for (int r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < distinct.size(); ++c) {
            if (!distinct[c])
                continue;
            const std::size_t i = std::size_t(r) * distinct.size() + c;
            const std::u16string_view text(texts[i] ? texts[i] : u"",
                                           texts[i] && lengths[i] > 0 ? std::size_t(lengths[i]) : 0);
            if (!seen[c].insert(text).second)
                continue;
            if (int(distinct[c]->size()) == most) {
                distinct[c].reset();
                seen[c].clear();
            } else {
                distinct[c]->push_back(ouStringOf(texts[i], lengths[i]));
            }
        }
    }
    return distinct;
}

// Strings given to setDataArray are stored as text cells as they are:
// never parsed as a formula, a number or a date.
void storeBlock(const uno::Reference<sheet::XSpreadsheet>& target, int top, int left, int rows, int columns,
                const uno::Sequence<uno::Sequence<uno::Any>>& data)
{
    const uno::Reference<table::XCellRange> block =
        target->getCellRangeByPosition(left, top, left + columns - 1, top + rows - 1);
    uno::Reference<sheet::XCellRangeData>(block, uno::UNO_QUERY_THROW)->setDataArray(data);
}

// Fits the columns from left that are flagged, each run of adjacent ones
// with one request: the office measures their contents once.
void fitColumnRuns(const uno::Reference<sheet::XSpreadsheet>& target, int top, int left, const std::vector<bool>& fit)
{
    const int columns = int(fit.size());
    for (int first = 0; first < columns;) {
        if (!fit[std::size_t(first)]) {
            ++first;
            continue;
        }
        int last = first;
        while (last + 1 < columns && fit[std::size_t(last + 1)])
            ++last;
        const uno::Reference<table::XColumnRowRange> run(
            target->getCellRangeByPosition(left + first, top, left + last, top), uno::UNO_QUERY_THROW);
        uno::Reference<beans::XPropertySet>(run->getColumns(), uno::UNO_QUERY_THROW)
            ->setPropertyValue("OptimalWidth", uno::Any(true));
        first = last + 1;
    }
}

// Columns that repeat a few texts (the names of a rotation) are fitted
// before the table is written, on those texts alone in their top rows,
// which the table then overwrites: the office measures every cell of a
// column it fits, as dearly as it measures each for its row's height, and
// a fitted column is as wide as its widest text wherever that stands.
// Returns which columns it fitted.
std::vector<bool> fitRepeatingColumns(const uno::Reference<sheet::XSpreadsheet>& target, int top, int left, int rows,
                                      int columns, const char16_t* const* texts, const int* lengths)
{
    // Worth it where the texts are at most half the rows.
    const std::vector<std::optional<std::vector<OUString>>> distinct =
        repeatedTexts(texts, lengths, rows, columns, rows / 2);
    std::vector<bool> repeating(std::size_t(columns), false);
    int distinctRows = 0;
    for (std::size_t c = 0; c < distinct.size(); ++c) {
        repeating[c] = distinct[c].has_value();
        if (distinct[c])
            distinctRows = std::max(distinctRows, int(distinct[c]->size()));
    }
    if (distinctRows == 0)
        return repeating;
    stopIfGivenUp();
    uno::Sequence<uno::Sequence<uno::Any>> data(distinctRows);
    auto* rowArray = data.getArray();
    for (int r = 0; r < distinctRows; ++r) {
        rowArray[r].realloc(columns);
        uno::Any* cells = rowArray[r].getArray();
        for (std::size_t c = 0; c < distinct.size(); ++c)
            cells[c] <<= distinct[c] && std::size_t(r) < distinct[c]->size() ? (*distinct[c])[std::size_t(r)] : OUString();
    }
    storeBlock(target, top, left, distinctRows, columns, data);
    stopIfGivenUp();
    fitColumnRuns(target, top, left, repeating);
    return repeating;
}

uno::Reference<beans::XPropertySet> columnOf(const DutyOfficeDocument* document, int sheet, int column)
{
    const uno::Reference<table::XColumnRowRange> columns(sheetAt(document, sheet), uno::UNO_QUERY_THROW);
    return uno::Reference<beans::XPropertySet>(present(columns->getColumns())->getByIndex(column), uno::UNO_QUERY_THROW);
}

} // namespace

void closeQuietly(const uno::Reference<uno::XInterface>& document)
{
    try {
        const uno::Reference<util::XCloseable> closeable(document, uno::UNO_QUERY);
        if (closeable.is())
            closeable->close(true);
    } catch (...) {
    }
}

uno::Reference<sheet::XSpreadsheet> sheetAt(const DutyOfficeDocument* document, int index)
{
    const uno::Reference<container::XIndexAccess> sheets(document->document->getSheets(), uno::UNO_QUERY_THROW);
    // Taken out of the answer as it is: a query would be one more round
    // trip to the office.
    return present(sheets->getByIndex(index).get<uno::Reference<sheet::XSpreadsheet>>());
}

DutyOfficeDocument* newSpreadsheet()
{
    return guarded<DutyOfficeDocument*>(nullptr, []() -> DutyOfficeDocument* {
        const uno::Reference<frame::XDesktop2> desktop = OfficeConnection::instance().desktop();
        if (!desktop.is())
            return nullptr;
        // Hidden until it is asked to show, like a new workbook of a
        // spreadsheet program that is not yet visible.
        uno::Sequence<beans::PropertyValue> args(1);
        args.getArray()[0].Name = "Hidden";
        args.getArray()[0].Value <<= true;
        uno::Reference<sheet::XSpreadsheetDocument> document(
            desktop->loadComponentFromURL("private:factory/scalc", "_blank", 0, args), uno::UNO_QUERY);
        return document.is() ? new DutyOfficeDocument{document} : nullptr;
    });
}

int showDocument(DutyOfficeDocument* document)
{
    if (!document)
        return 0;
    return guarded(0, [&] {
        const uno::Reference<awt::XWindow> window = windowOf(document);
        // From here on the office may hold a document of the user's.
        OfficeConnection::instance().noteShown();
        window->setVisible(true);
        return 1;
    });
}

int writeTexts(DutyOfficeDocument* document, int sheet, int top, int left, int rows, int columns,
               const char16_t* const* texts, const int* lengths, int fitColumns)
{
    if (!document || rows <= 0 || columns <= 0 || !texts || !lengths)
        return 0;
    return guarded(0, [&] {
        const uno::Reference<sheet::XSpreadsheet> target = sheetAt(document, sheet);
        const std::vector<bool> fittedFirst = fitColumns
            ? fitRepeatingColumns(target, top, left, rows, columns, texts, lengths)
            : std::vector<bool>(std::size_t(columns), false);
        for (int first = 0; first < rows; first += kRowsPerWrite) {
            stopIfGivenUp();
            const int count = std::min(kRowsPerWrite, rows - first);
            uno::Sequence<uno::Sequence<uno::Any>> data(count);
            auto* rowArray = data.getArray();
            for (int r = 0; r < count; ++r) {
                rowArray[r].realloc(columns);
                uno::Any* cells = rowArray[r].getArray();
                for (int c = 0; c < columns; ++c) {
                    const std::size_t i = std::size_t(first + r) * std::size_t(columns) + std::size_t(c);
                    cells[c] <<= ouStringOf(texts[i], lengths[i]);
                }
            }
            storeBlock(target, top + first, left, count, columns, data);
            noteBlockDone();
        }
        if (!fitColumns)
            return 1;
        stopIfGivenUp();
        std::vector<bool> rest(fittedFirst.size());
        std::transform(fittedFirst.begin(), fittedFirst.end(), rest.begin(), [](bool fitted) { return !fitted; });
        fitColumnRuns(target, top, left, rest);
        return 1;
    });
}

int readCell(DutyOfficeDocument* document, int sheet, int row, int column, DutyOfficeCellReceiver receiver,
             void* context)
{
    if (!document || !receiver)
        return 0;
    return guarded(0, [&] {
        const uno::Reference<table::XCell> cell = present(sheetAt(document, sheet)->getCellByPosition(column, row));
        int kind = kDutyCellEmpty;
        switch (cell->getType()) {
        case table::CellContentType_VALUE:
            kind = kDutyCellNumber;
            break;
        case table::CellContentType_TEXT:
            kind = kDutyCellText;
            break;
        case table::CellContentType_FORMULA:
            kind = kDutyCellFormula;
            break;
        default:
            break;
        }
        const OUString text = uno::Reference<text::XText>(cell, uno::UNO_QUERY_THROW)->getString();
        receiver(context, row, column, kind, cell->getValue(), reinterpret_cast<const char16_t*>(text.getStr()),
                 text.getLength());
        return 1;
    });
}

int columnWidth(DutyOfficeDocument* document, int sheet, int column, int* width, int* optimalWidth)
{
    if (!document || !width || !optimalWidth)
        return 0;
    return guarded(0, [&] {
        const uno::Reference<beans::XPropertySet> properties = columnOf(document, sheet, column);
        sal_Int32 w = 0;
        properties->getPropertyValue("Width") >>= w;
        // The width that fits, measured on the column itself, then put back.
        properties->setPropertyValue("OptimalWidth", uno::Any(true));
        sal_Int32 optimal = 0;
        properties->getPropertyValue("Width") >>= optimal;
        properties->setPropertyValue("Width", uno::Any(w));
        *width = w;
        *optimalWidth = optimal;
        return 1;
    });
}

int isVisible(DutyOfficeDocument* document)
{
    if (!document)
        return 0;
    return guarded(0, [&] {
        const uno::Reference<awt::XWindow2> window(windowOf(document), uno::UNO_QUERY_THROW);
        return window->isVisible() ? 1 : 0;
    });
}

void closeDocument(DutyOfficeDocument* document)
{
    if (!document)
        return;
    guarded(0, [&] {
        closeQuietly(document->document);
        delete document;
        return 0;
    });
}

void releaseDocument(DutyOfficeDocument* document)
{
    guarded(0, [&] {
        delete document;
        return 0;
    });
}

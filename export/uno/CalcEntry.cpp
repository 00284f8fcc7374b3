// The module's export table: new Calc documents, their sheets and ranges.
// Every function traps its own failure, so that nothing thrown by UNO ever
// reaches the program.

#include "export/uno/CalcAbi.h"
#include "export/uno/UnoOffice.h"

#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>

using namespace css;
using rtl::OUString;

// Each handle is a heap object with its own counted UNO reference, so a sheet or range handle may
// outlive the document handle it came from.
struct DutyCalcDocument {
    uno::Reference<sheet::XSpreadsheetDocument> document;
};
struct DutyCalcSheet {
    uno::Reference<sheet::XSpreadsheet> sheet;
};
struct DutyCalcRange {
    uno::Reference<table::XCellRange> range;
};

namespace {

// Gives the fallback for anything the request throws, since no exception may cross the C
// interface. Result is deduced from the fallback: requests with nothing to report pass and return
// 0, and pointer requests name the type, which nullptr alone would not give.
template <typename Result, typename Request>
Result guarded(Result fallback, Request request)
{
    try {
        return request();
    } catch (...) {
        return fallback;
    }
}

// The steps are UNO calls that may throw, so this is called only inside guarded.
uno::Reference<awt::XWindow> windowOf(const DutyCalcDocument* document)
{
    const uno::Reference<frame::XModel> model(document->document, uno::UNO_QUERY_THROW);
    return model->getCurrentController()->getFrame()->getContainerWindow();
}

DutyCalcDocument* newDocument()
{
    // The return type is spelled out because one branch returns nullptr and another a typed
    // pointer, which a lambda cannot deduce together.
    return guarded<DutyCalcDocument*>(nullptr, [] () -> DutyCalcDocument* {
        const uno::Reference<frame::XDesktop2> desktop = UnoOffice::instance().desktop();
        if (!desktop.is())
            return nullptr;
        // Hidden until the export asks for the window, like a new workbook
        // of a spreadsheet application that is not yet visible.
        uno::Sequence<beans::PropertyValue> args(1);
        args.getArray()[0].Name = "Hidden";
        args.getArray()[0].Value <<= true;
        // UNO_QUERY leaves the reference empty where UNO_QUERY_THROW would throw, so a component
        // that is no spreadsheet document ends as null.
        uno::Reference<sheet::XSpreadsheetDocument> document(
            desktop->loadComponentFromURL("private:factory/scalc", "_blank", 0, args), uno::UNO_QUERY);
        return document.is() ? new DutyCalcDocument{document} : nullptr;
    });
}

void setVisible(DutyCalcDocument* document, int visible)
{
    if (!document)
        return;
    guarded(0, [&] {
        windowOf(document)->setVisible(visible != 0);
        return 0;
    });
}

DutyCalcSheet* sheetAt(DutyCalcDocument* document, int index)
{
    if (!document)
        return nullptr;
    return guarded<DutyCalcSheet*>(nullptr, [&] () -> DutyCalcSheet* {
        // An index outside the document makes getByIndex throw, which guarded turns into null.
        const uno::Reference<container::XIndexAccess> sheets(document->document->getSheets(), uno::UNO_QUERY_THROW);
        uno::Reference<sheet::XSpreadsheet> sheet(sheets->getByIndex(index), uno::UNO_QUERY);
        return sheet.is() ? new DutyCalcSheet{sheet} : nullptr;
    });
}

DutyCalcRange* rangeByName(DutyCalcSheet* sheet, const char16_t* name, int length)
{
    if (!sheet)
        return nullptr;
    return guarded<DutyCalcRange*>(nullptr, [&] () -> DutyCalcRange* {
        uno::Reference<table::XCellRange> range = sheet->sheet->getCellRangeByName(ouStringOf(name, length));
        return range.is() ? new DutyCalcRange{range} : nullptr;
    });
}

int setText(DutyCalcRange* range, const char16_t* text, int length)
{
    if (!range)
        return 0;
    return guarded(0, [&] {
        const OUString value = ouStringOf(text, length);
        // The cell's text object stores the characters as they are; a
        // formula or a number would need setFormula or setValue. A range of
        // one cell is a cell itself, which saves two requests.
        const uno::Reference<text::XText> single(range->range, uno::UNO_QUERY);
        if (single.is()) {
            single->setString(value);
            return 1;
        }
        const uno::Reference<sheet::XCellRangeAddressable> addressable(range->range, uno::UNO_QUERY_THROW);
        const table::CellRangeAddress area = addressable->getRangeAddress();
        // getCellByPosition counts from the range's own top-left cell, so only the size of the
        // area matters: b2:c4 has StartRow 1 and EndRow 3, which gives rows 0 to 2 and, with
        // columns 0 to 1, six cells.
        for (sal_Int32 row = 0; row <= area.EndRow - area.StartRow; ++row) {
            for (sal_Int32 column = 0; column <= area.EndColumn - area.StartColumn; ++column) {
                const uno::Reference<text::XText> cellText(range->range->getCellByPosition(column, row),
                                                           uno::UNO_QUERY_THROW);
                // A failure here ends both loops with 0, while the cells already written keep the
                // new text.
                cellText->setString(value);
            }
        }
        return 1;
    });
}

int cellKind(DutyCalcRange* range)
{
    if (!range)
        return kDutyCalcEmpty;
    // A failed request reads as an empty cell, so the caller cannot tell the two apart. The cast
    // makes Result int, the return type the table declares.
    return guarded(int(kDutyCalcEmpty), [&] {
        switch (range->range->getCellByPosition(0, 0)->getType()) {
        case table::CellContentType_VALUE:
            return int(kDutyCalcValue);
        case table::CellContentType_TEXT:
            return int(kDutyCalcText);
        case table::CellContentType_FORMULA:
            return int(kDutyCalcFormula);
        default:
            return int(kDutyCalcEmpty);
        }
    });
}

void cellText(DutyCalcRange* range, DutyCalcTextReceiver receiver, void* context)
{
    if (!range || !receiver)
        return;
    guarded(0, [&] {
        const uno::Reference<text::XText> text(range->range->getCellByPosition(0, 0), uno::UNO_QUERY_THROW);
        const OUString value = text->getString();
        // The characters belong to value, which is gone once the request returns, so a receiver
        // that needs them later must copy them.
        receiver(context, reinterpret_cast<const char16_t*>(value.getStr()), value.getLength());
        return 0;
    });
}

int isVisible(DutyCalcDocument* document)
{
    if (!document)
        return 0;
    return guarded(0, [&] {
        // XWindow can only set the visibility; asking for it needs XWindow2.
        const uno::Reference<awt::XWindow2> window(windowOf(document), uno::UNO_QUERY_THROW);
        return window->isVisible() ? 1 : 0;
    });
}

void close(DutyCalcDocument* document)
{
    if (!document)
        return;
    guarded(0, [&] {
        // With true, whoever vetoes the closing takes over the duty to close the document later.
        // The veto arrives as an exception and is dropped by guarded. The handle stays allocated
        // and still needs releaseDocument.
        uno::Reference<util::XCloseable>(document->document, uno::UNO_QUERY_THROW)->close(true);
        return 0;
    });
}

void releaseDocument(DutyCalcDocument* document)
{
    guarded(0, [&] {
        // Deleting null does nothing, so the release functions need no check of their own.
        delete document;
        return 0;
    });
}

void releaseSheet(DutyCalcSheet* sheet)
{
    guarded(0, [&] {
        delete sheet;
        return 0;
    });
}

void releaseRange(DutyCalcRange* range)
{
    guarded(0, [&] {
        delete range;
        return 0;
    });
}

// Filled by position, so the order must match the fields of DutyUnoCalcApi. The version stands
// first, and UnoModule::table refuses a table whose version differs from the program's.
const DutyUnoCalcApi kCalcApi{DUTY_UNO_ABI_VERSION, &newDocument, &setVisible, &sheetAt, &rangeByName, &setText,
                              &cellKind, &cellText, &isVisible, &close, &releaseDocument, &releaseSheet,
                              &releaseRange};

} // namespace

const DutyUnoCalcApi* duty_uno_calc_api(void)
{
    return &kCalcApi;
}

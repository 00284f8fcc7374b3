// The module's import table: workbooks loaded for reading, and their sheets
// read as a whole. Every function traps its own failure, so that nothing
// thrown by UNO ever reaches the program, and every request to the office
// runs within the request time limit.

#include "roster/uno/BoundedCall.h"
#include "roster/uno/SheetReading.h"
#include "roster/uno/WorkbookAbi.h"
#include "export/uno/UnoOffice.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <osl/file.hxx>

#include <atomic>

using namespace css;
using rtl::OUString;

// The handle given to the program: open creates it, close deletes it. Its reference keeps the
// document object alive in between.
struct DutyWorkbook {
    uno::Reference<sheet::XSpreadsheetDocument> document;
};

namespace {

// Read afresh for each request, so a change takes effect with the next one and leaves a running
// wait alone. Atomic, so that setting and reading may happen on different threads.
std::atomic<int> requestTimeoutMs{kDutyWorkbookDefaultRequestTimeoutMs};

std::chrono::milliseconds requestLimit()
{
    return std::chrono::milliseconds(requestTimeoutMs.load());
}

// Accepts a null reference and lets no exception out, as callWithin demands of its work and
// leftover functions.
void closeQuietly(const uno::Reference<uno::XInterface>& document)
{
    try {
        const uno::Reference<util::XCloseable> closeable(document, uno::UNO_QUERY);
        // true hands ownership to whoever objects to the close, who must then close the document
        // later.
        if (closeable.is())
            closeable->close(true);
    } catch (...) {
    }
}

beans::PropertyValue property(const char* name, const uno::Any& value)
{
    beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// Returns the name of the filter the office chose for the document, or an empty string when there
// is no model or no such argument.
OUString filterOf(const uno::Reference<lang::XComponent>& component)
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

// Keeps two failures apart: a Loaded with a null document means the office answered without a
// usable workbook, while no Loaded at all means callWithin gave up.
struct Loaded {
    uno::Reference<sheet::XSpreadsheetDocument> document;
};

// Loads without anything that could ask the user, run code or reach out:
// no interaction handler, macros never run, links never updated.
Loaded load(const uno::Reference<frame::XDesktop2>& desktop, const OUString& url)
{
    try {
        const beans::PropertyValue properties[] = {
            property("Hidden", uno::Any(true)),
            property("ReadOnly", uno::Any(true)),
            property("MacroExecutionMode", uno::Any(document::MacroExecMode::NEVER_EXECUTE)),
            property("UpdateDocMode", uno::Any(document::UpdateDocMode::NO_UPDATE)),
        };
        const uno::Sequence<beans::PropertyValue> args(properties, std::size(properties));
        // _blank asks for a new frame, so the document does not replace one already showing.
        const uno::Reference<lang::XComponent> component = desktop->loadComponentFromURL(url, "_blank", 0, args);
        const uno::Reference<sheet::XSpreadsheetDocument> document(component, uno::UNO_QUERY);
        // The office takes any text for a one-sheet table; only its Excel
        // filters read a workbook.
        if (!document.is() || !isExcelFilter(filterOf(component))) {
            // Something other than a workbook may have been loaded; it has to be closed here,
            // since the caller gets no reference to it.
            closeQuietly(component);
            return {};
        }
        return {document};
    } catch (...) {
        // This runs on callWithin's own thread, where an escaping exception would end the whole
        // program.
        return {};
    }
}

DutyWorkbook* open(const char16_t* path, int length, int* error)
{
    int ignored = 0;
    // Lets every path below set the reason without testing error for null.
    int& reason = error ? *error : ignored;
    try {
        const uno::Reference<frame::XDesktop2> desktop = UnoOffice::instance().desktop();
        if (!desktop.is()) {
            reason = kDutyWorkbookNoOffice;
            return nullptr;
        }
        OUString url;
        const OUString systemPath = ouStringOf(path, length);
        if (systemPath.isEmpty() || osl::FileBase::getFileURLFromSystemPath(systemPath, url) != osl::FileBase::E_None) {
            reason = kDutyWorkbookNotAWorkbook;
            return nullptr;
        }
        // The lambdas capture by value because the thread may outlive this call. When the limit
        // passes first, the leftover function closes the document that still arrives, which nobody
        // else would hold.
        const std::optional<Loaded> loaded = callWithin<Loaded>(
            requestLimit(), [desktop, url] { return load(desktop, url); },
            [](Loaded& late) { closeQuietly(late.document); });
        if (!loaded) {
            reason = kDutyWorkbookTimedOut;
            return nullptr;
        }
        if (!loaded->document.is()) {
            reason = kDutyWorkbookNotAWorkbook;
            return nullptr;
        }
        reason = kDutyWorkbookOpened;
        return new DutyWorkbook{loaded->document};
    } catch (...) {
        reason = kDutyWorkbookNotAWorkbook;
        return nullptr;
    }
}

int readSheet(DutyWorkbook* workbook, const char16_t* name, int length, int* rows, int* columns,
              DutySheetCellReceiver receiver, void* context)
{
    // Cleared before anything can fail, so a return of 0 leaves both sizes at 0.
    if (rows)
        *rows = 0;
    if (columns)
        *columns = 0;
    if (!workbook || !workbook->document.is())
        return 0;
    try {
        const OUString sheetName = ouStringOf(name, length);
        // A reference of its own, not the handle: after a wait given up, the thread may still be
        // reading when the caller has already deleted the handle.
        const uno::Reference<sheet::XSpreadsheetDocument> document = workbook->document;
        const std::optional<SheetArea> area = callWithin<SheetArea>(
            requestLimit(),
            [document, sheetName] {
                try {
                    return readSheetArea(document, sheetName);
                } catch (...) {
                    return SheetArea{};
                }
            },
            nullptr);
        if (!area || !area->found)
            return 0;
        if (rows)
            *rows = area->rows;
        if (columns)
            *columns = area->columns;
        // Cells are handed over on the caller's thread once the whole area has arrived, so a read
        // that times out delivers none. The text pointers point into area, which ends with this
        // call.
        if (receiver)
            for (const SheetCell& cell : area->cells)
                receiver(context, cell.row, cell.column, cell.kind, cell.number,
                         reinterpret_cast<const char16_t*>(cell.text.getStr()), cell.text.getLength());
        return 1;
    } catch (...) {
        return 0;
    }
}

void close(DutyWorkbook* workbook)
{
    if (!workbook)
        return;
    try {
        // Taken before the handle is deleted, so that the document outlives it until the thread is
        // done. The handle is invalid afterwards even if closing takes too long; the thread then
        // carries on alone.
        const uno::Reference<uno::XInterface> document = workbook->document;
        delete workbook;
        callWithin<int>(
            requestLimit(),
            [document] {
                closeQuietly(document);
                // The value means nothing; callWithin needs some result to wait for.
                return 0;
            },
            nullptr);
    } catch (...) {
    }
}

void setRequestTimeoutMs(int milliseconds)
{
    requestTimeoutMs = milliseconds > 0 ? milliseconds : int(kDutyWorkbookDefaultRequestTimeoutMs);
}

// The entries must stand in the order of the fields of DutyUnoWorkbookApi, as they are matched by
// position.
const DutyUnoWorkbookApi kWorkbookApi{DUTY_UNO_ABI_VERSION, &open, &readSheet, &close, &setRequestTimeoutMs};

} // namespace

const DutyUnoWorkbookApi* duty_uno_workbook_api(void)
{
    // The table is static: the caller may keep the pointer and must not free it.
    return &kWorkbookApi;
}

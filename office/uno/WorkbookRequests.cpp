// Requests on workbook files for the import: loading one for reading, and
// reading the used area of one of its sheets.

#include "office/uno/OfficeConnection.h"
#include "office/uno/OfficeDocument.h"
#include "office/uno/OfficeRequests.h"
#include "office/uno/SheetReading.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/io/SequenceInputStream.hpp>
#include <com/sun/star/io/XInputStream.hpp>

#include <limits>

using namespace css;
using rtl::OUString;

namespace {

beans::PropertyValue property(const char* name, const uno::Any& value)
{
    beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

} // namespace

DutyOfficeDocument* openWorkbook(const unsigned char* bytes, long long size, int* error)
{
    int ignored = 0;
    int& reason = error ? *error : ignored;
    reason = kDutyOpenNotAWorkbook;
    try {
        const uno::Reference<frame::XDesktop2> desktop = OfficeConnection::instance().desktop();
        if (!desktop.is()) {
            reason = kDutyOpenNoOffice;
            return nullptr;
        }
        if (!bytes || size <= 0 || size > std::numeric_limits<sal_Int32>::max())
            return nullptr;
        const uno::Reference<uno::XComponentContext> context = OfficeConnection::instance().context();
        if (!context.is())
            return nullptr;
        // The workbook is handed over as a stream of the bytes the program
        // read, which the office knows by their content alone (a file named .csv it would
        // take for text whatever it holds). Without a file behind it, the
        // copy can be editable, which the reading of logical results needs,
        // while no lock file is put beside the workbook and nothing can
        // write to it; the copy is closed unsaved. Nothing that could ask
        // the user, run code or reach out: no interaction handler, macros
        // never run, links never updated.
        const uno::Sequence<sal_Int8> content(reinterpret_cast<const sal_Int8*>(bytes), sal_Int32(size));
        const uno::Reference<io::XInputStream> stream(
            io::SequenceInputStream::createStreamFromSequence(context, content), uno::UNO_QUERY_THROW);
        const beans::PropertyValue properties[] = {
            property("Hidden", uno::Any(true)),
            property("ReadOnly", uno::Any(false)),
            property("MacroExecutionMode", uno::Any(document::MacroExecMode::NEVER_EXECUTE)),
            property("UpdateDocMode", uno::Any(document::UpdateDocMode::NO_UPDATE)),
            property("InputStream", uno::Any(stream)),
        };
        const uno::Sequence<beans::PropertyValue> args(properties, std::size(properties));
        const uno::Reference<lang::XComponent> component = desktop->loadComponentFromURL("private:stream", "_blank", 0, args);
        const uno::Reference<sheet::XSpreadsheetDocument> document(component, uno::UNO_QUERY);
        // The office takes any text for a one-sheet table; only its
        // workbook filters read a workbook.
        if (!document.is() || !isWorkbookFilter(loadFilterOf(component))) {
            closeQuietly(component);
            return nullptr;
        }
        reason = kDutyOpened;
        return new DutyOfficeDocument{document};
    } catch (...) {
        return nullptr;
    }
}

int readUsedArea(DutyOfficeDocument* document, const char16_t* name, int length, int maxColumns, int* rows,
                 int* columns, DutyOfficeCellReceiver receiver, void* context)
{
    if (rows)
        *rows = 0;
    if (columns)
        *columns = 0;
    if (!document || !document->document.is())
        return 0;
    return guarded(0, [&] {
        return readSheetArea(
                   document->document, ouStringOf(name, length), maxColumns,
                   [&](int areaRows, int areaColumns) {
                       if (rows)
                           *rows = areaRows;
                       if (columns)
                           *columns = areaColumns;
                   },
                   [&](const SheetCell& cell) {
                       if (receiver)
                           receiver(context, cell.row, cell.column, cell.kind, cell.number,
                                    reinterpret_cast<const char16_t*>(cell.text.getStr()), cell.text.getLength());
                   })
            ? 1
            : 0;
    });
}

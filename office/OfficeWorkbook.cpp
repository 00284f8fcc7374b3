/*
 * Loads a workbook from bytes and reads a sheet of it through the module's C table, with each
 * request on its own thread under OfficeCall's limits. What a request needs is captured by value,
 * never through this object, because it may outlive the wait and even the workbook object. The
 * handle has one owner at a time: this object, until its destructor closes it or a read is given
 * up, and from then on that read's leftover.
 */
#include "office/OfficeWorkbook.h"

#include "office/OfficeCall.h"
#include "office/OfficeModule.h"
#include "office/OfficeReach.h"

using OfficeCall::Wait;

namespace {

// A kind not listed, such as kDutyCellFormula, turns into Empty.
SheetValue::Kind kindOf(int kind)
{
    switch (kind) {
    case kDutyCellText:
        return SheetValue::Text;
    case kDutyCellNumber:
        return SheetValue::Number;
    case kDutyCellLogical:
        return SheetValue::Logical;
    case kDutyCellDate:
        return SheetValue::Date;
    case kDutyCellTime:
        return SheetValue::Time;
    case kDutyCellDateTime:
        return SheetValue::DateTime;
    case kDutyCellError:
        return SheetValue::Error;
    default:
        return SheetValue::Empty;
    }
}

// The reading's size comes before its first cell.
struct Reading {
    int rows = 0;
    int columns = 0;
    bool sized = false;
    OfficeWorkbook::Sheet sheet;
};

// Called on the request's thread for each cell that is not empty. The module has filled rows and
// columns by the first call, so the sheet is sized here, once. The text is valid only during the
// call; append copies its characters.
void receiveCell(void* context, int row, int column, int kind, double number, const char16_t* text, int length)
{
    auto* reading = static_cast<Reading*>(context);
    if (!reading->sized) {
        reading->sheet.setSize(reading->rows, reading->columns);
        reading->sized = true;
    }
    reading->sheet.append(row, column, kindOf(kind), number,
                          text && length > 0 ? QStringView(text, length) : QStringView());
}

struct Opened {
    DutyOfficeDocument* handle = nullptr;
    // A null handle that comes back without a reason set counts as not a workbook.
    int error = kDutyOpenNotAWorkbook;
};

} // namespace

OfficeWorkbook::Opening OfficeWorkbook::open(const QByteArray& bytes, std::unique_ptr<OfficeWorkbook>& workbook)
{
    switch (reachOffice()) {
    case OfficeReach::Reached:
        break;
    case OfficeReach::NoOffice:
        return Opening::NoOffice;
    case OfficeReach::GivenUp:
        return Opening::GivenUp;
    }
    const DutyOfficeApi* api = OfficeModule::api();

    // The lambda's own QByteArray keeps the bytes alive for a load that goes on after this
    // function has returned.
    const std::optional<Opened> opened = OfficeCall::request<Opened>(
        Wait::Reading,
        [api, bytes] {
            Opened o;
            o.handle = api->openWorkbook(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(),
                                         &o.error);
            return o;
        },
        [api](Opened& late) { api->close(late.handle); });
    if (!opened)
        return Opening::GivenUp;
    if (!opened->handle)
        return opened->error == kDutyOpenNoOffice ? Opening::NoOffice : Opening::NotAWorkbook;
    workbook.reset(new OfficeWorkbook(opened->handle));
    return Opening::Opened;
}

OfficeWorkbook::OfficeWorkbook(DutyOfficeDocument* handle)
    : handle_(handle)
{
}

OfficeWorkbook::~OfficeWorkbook()
{
    // Null after a read was given up: that read's leftover closes the workbook.
    if (!handle_)
        return;
    const DutyOfficeApi* api = OfficeModule::api();
    DutyOfficeDocument* handle = handle_;
    // Given up or not, the request closes the workbook once it can.
    OfficeCall::run(Wait::Closing, [api, handle] { api->close(handle); });
}

std::optional<OfficeWorkbook::Sheet> OfficeWorkbook::readUsedArea(const QString& sheetName, int maxColumns)
{
    if (!handle_)
        return std::nullopt;
    const DutyOfficeApi* api = OfficeModule::api();
    DutyOfficeDocument* handle = handle_;
    struct Read {
        bool found = false;
        Reading reading;
    };
    std::optional<Read> read = OfficeCall::request<Read>(
        Wait::Reading,
        [api, handle, sheetName, maxColumns] {
            Read r;
            r.found = api->readUsedArea(handle, reinterpret_cast<const char16_t*>(sheetName.utf16()),
                                        int(sheetName.size()), maxColumns, &r.reading.rows, &r.reading.columns,
                                        &receiveCell, &r.reading)
                      == 1;
            // A sheet without a cell that is not empty still has its size.
            if (r.found && !r.reading.sized)
                r.reading.sheet.setSize(r.reading.rows, r.reading.columns);
            return r;
        },
        // The read still going on holds the workbook: it closes it then.
        [api, handle](Read&) { api->close(handle); });
    if (!read) {
        // The leftover now closes this handle, so keeping it would make the destructor close it a
        // second time. Later reads return nullopt at once.
        handle_ = nullptr;
        return std::nullopt;
    }
    // Without such a sheet, or after a failed read, the handle is kept and another sheet can still
    // be read.
    if (!read->found)
        return std::nullopt;
    return std::move(read->reading.sheet);
}

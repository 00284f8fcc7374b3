// The module's one entry point: its C table. Every function traps its own
// failure, so that nothing thrown by UNO ever reaches the program.

#include "office/uno/GiveUp.h"
#include "office/uno/OfficeAbi.h"
#include "office/uno/OfficeConnection.h"
#include "office/uno/OfficeRequests.h"

#include <algorithm>

using rtl::OUString;

namespace {

// A null text becomes an empty string, which the connection's path settings read as their default.
OUString fromUtf8(const char* text)
{
    return text ? OUString::fromUtf8(text) : OUString();
}

// Null settings restore the defaults: both paths empty and a timeout of 0, which the connection
// replaces with kDutyOfficeDefaultStartMs.
void setStartSettings(const DutyOfficeStartSettings* settings)
{
    OfficeConnection::StartSettings s;
    if (settings) {
        s.officeProgram = fromUtf8(settings->officeProgram);
        s.userProfileDir = fromUtf8(settings->userProfileDir);
        s.startTimeoutMs = settings->startTimeoutMs;
    }
    OfficeConnection::instance().setStartSettings(s);
}

// Gives 1 once connected, 2 when the wait for a started office ran out, 0 for any other failure.
int connect()
{
    bool slow = false;
    if (OfficeConnection::instance().desktop(true, &slow).is())
        return 1;
    return slow ? 2 : 0;
}

void dropConnection()
{
    OfficeConnection::instance().drop();
}

int endStartedOffice(int force, int withinMs)
{
    try {
        // A negative time counts as 0, so -5 asks for no wait.
        return OfficeConnection::instance().endStartedOffice(force != 0, std::chrono::milliseconds(std::max(0, withinMs)))
            ? 1
            : 0;
    } catch (...) {
        return 0;
    }
}

// Gives 1 also for an office that cannot be reached, since it holds up nothing; a failure counts
// as Stays, 0.
int endBusyOffice(int withinMs)
{
    try {
        switch (OfficeConnection::instance().endBusyOffice(std::chrono::milliseconds(std::max(0, withinMs)))) {
        case OfficeConnection::Busy::No:
            return 1;
        case OfficeConnection::Busy::Ended:
            return 2;
        case OfficeConnection::Busy::Stays:
            break;
        }
    } catch (...) {
    }
    return 0;
}

int startedProcessId()
{
    return OfficeConnection::instance().startedProcessId();
}

// Filled by position, so the order must match the fields of DutyOfficeApi: connect and
// startedProcessId share a signature, and swapping them would still compile.
const DutyOfficeApi kOfficeApi{
    DUTY_OFFICE_ABI_VERSION,
    &setStartSettings,
    &connect,
    &dropConnection,
    &newSpreadsheet,
    &openWorkbook,
    &showDocument,
    &writeTexts,
    &readUsedArea,
    &closeDocument,
    &releaseDocument,
    &endStartedOffice,
    &endBusyOffice,
    &startedProcessId,
    &readCell,
    &columnWidth,
    &isVisible,
    &makePrintReady,
    &readPrintLayout,
    &readCellBorders,
    &setGiveUpCheck,
    &blocksDone,
};

} // namespace

// The table is static: callers must not free it.
const DutyOfficeApi* duty_office_api(void)
{
    return &kOfficeApi;
}

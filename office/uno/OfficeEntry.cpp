// The module's one entry point: its C table. Every function traps its own
// failure, so that nothing thrown by UNO ever reaches the program.

#include "office/uno/GiveUp.h"
#include "office/uno/OfficeAbi.h"
#include "office/uno/OfficeConnection.h"
#include "office/uno/OfficeRequests.h"

using rtl::OUString;

namespace {

// Null gives an empty string, so a settings field left null does not fail here.
OUString fromUtf8(const char* text)
{
    return text ? OUString::fromUtf8(text) : OUString();
}

// Null settings hand over a default StartSettings. The texts become OUStrings of their own, so the
// caller may free its buffers after the call.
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

// Gives 1 with a desktop at hand, 2 when there is none and the attempt reported itself slow, 0
// otherwise.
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

void endStartedOffice(int force)
{
    try {
        OfficeConnection::instance().endStartedOffice(force != 0);
    } catch (...) {
    }
}

int startedProcessId()
{
    return OfficeConnection::instance().startedProcessId();
}

// Filled by position, so the order must match the struct's fields: closeDocument and
// releaseDocument share a signature, and swapping them would still compile.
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

const DutyOfficeApi* duty_office_api(void)
{
    return &kOfficeApi;
}

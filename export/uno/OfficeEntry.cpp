// The module's office table: connecting, start settings and shutting down.

#include "export/uno/UnoModuleAbi.h"
#include "export/uno/UnoOffice.h"

using rtl::OUString;

namespace {

OUString fromUtf8(const char* text)
{
    // Null counts as an empty text, so a setting may be left out.
    return text ? OUString::fromUtf8(text) : OUString();
}

int connect()
{
    // An empty desktop reference means that there is no connection.
    return UnoOffice::instance().desktop().is() ? 1 : 0;
}

void setStartSettings(const DutyUnoStartSettings* settings)
{
    UnoOffice::StartSettings s;
    // Without settings, a default StartSettings is passed on.
    if (settings) {
        s.officeProgram = fromUtf8(settings->officeProgram);
        s.userProfileDir = fromUtf8(settings->userProfileDir);
        s.startTimeoutMs = settings->startTimeoutMs;
    }
    UnoOffice::instance().setStartSettings(s);
}

void shutDown()
{
    UnoOffice::instance().shutDown();
}

// Filled by position, so the order must match the fields of DutyUnoOfficeApi.
const DutyUnoOfficeApi kOfficeApi{DUTY_UNO_ABI_VERSION, &connect, &setStartSettings, &shutDown};

} // namespace

const DutyUnoOfficeApi* duty_uno_office_api(void)
{
    return &kOfficeApi;
}

#include "office/OfficeReach.h"

#include "office/OfficeCall.h"
#include "office/OfficeModule.h"

#include <chrono>
#include <optional>

using namespace std::chrono_literals;

namespace {

// Enough for a request given up on to end at its next block of rows.
constexpr auto kGivenUpGrace = 2s;
// How long a busy office gets to answer before it is ended unasked.
constexpr int kBusyOfficeAnswerMs = 1500;

} // namespace

OfficeReach reachOffice()
{
    const DutyOfficeApi* api = OfficeModule::api();
    if (!api)
        return OfficeReach::NoOffice;
    const std::optional<int> reached = OfficeCall::request<int>(OfficeCall::Wait::Starting, [api] {
        // One that answers serves this request beside the work given up on;
        // ended, a busy office takes what still waits on it along (those
        // requests fail at once); one that may show a document of the
        // user's is waited for.
        if (!OfficeCall::waitForGivenUpRequests(kGivenUpGrace) && api->endBusyOffice(kBusyOfficeAnswerMs) == 0) {
            while (!OfficeCall::givenUp() && !OfficeCall::waitForGivenUpRequests(100ms)) {
            }
        }
        return OfficeCall::givenUp() ? 0 : api->connect();
    });
    if (!reached || *reached == 2)
        return OfficeReach::GivenUp;
    return *reached == 1 ? OfficeReach::Reached : OfficeReach::NoOffice;
}

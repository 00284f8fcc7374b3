#pragma once

#include "ui/TestHook.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class QDialog;

// Every request to the office goes through here. It runs on a thread of its
// own while the user-interface thread waits: the wait cursor shows at once,
// the windows keep repainting but take no input, and a wait longer than
// about a second shows a small modal window that says what it waits for,
// with "取消". A request that has not finished when its time limit passes,
// or whose wait was cancelled, is given up: the caller goes on at once, the
// office connection is dropped (the next request connects anew), and
// whatever the request still completes later is undone by its leftover,
// on that request's own thread.
namespace OfficeCall {

// What a request waits for, as the wait window says it.
enum class Wait { Starting, NewDocument, Reading, Writing, Closing };
QString waitText(Wait wait);

struct Limits {
    // Reaching the office, which may mean starting it: a cold start takes
    // a few seconds here and may take much longer on a slow, busy machine.
    std::chrono::milliseconds start{90000};
    // Any other request.
    std::chrono::milliseconds request{60000};
    // A write takes longer the more cells it stores: measured headless,
    // about 0.1 ms a cell here (73,049 days, some 292,000 cells, in 25 s).
    // Each cell adds five times that on top of the request's limit.
    std::chrono::microseconds perWrittenCell{500};
    // How long a wait goes on before its window shows.
    std::chrono::milliseconds showWindowAfter{1000};
};
Limits limits();
// Tests shorten the limits; nullopt gives the defaults back.
void setLimitsForTests(std::optional<Limits> limits);

// Runs work under the limit of its kind of wait. True when it finished;
// false when it was given up, and then leftover (if any) runs once work has
// ended. Neither may throw, nor touch anything of the caller's but what
// they hold themselves.
// A write of cells (Wait::Writing) has the request limit plus perWrittenCell
// for each of them.
bool run(Wait wait, std::function<void()> work, std::function<void()> leftover = {}, std::size_t cells = 0);

// The limit of a wait of that kind, for a write of that many cells.
std::chrono::milliseconds limitOf(Wait wait, std::size_t cells = 0);

// How many waits the user has ended with "取消" so far, so that a caller
// can tell a cancel (which needs no message) from a failure or time-out.
unsigned cancelledWaits();

// On a request's own thread: whether its wait was given up already, so that
// it asks nothing more of the office that its leftover would undo.
bool givenUp();

// Waits, up to the time given, until no request given up on runs any more
// (the office may still work on one, a load cannot be stopped half-way, or
// its leftover undo what it did). True once none runs. For a request's own
// thread: the user-interface thread never waits here.
bool waitForGivenUpRequests(std::chrono::milliseconds within);

// The same for a request with a result; nullopt when it was given up, and
// then leftover gets the result that still comes.
template <typename Result>
std::optional<Result> request(Wait wait, std::function<Result()> work,
                              std::function<void(Result&)> leftover = {}, std::size_t cells = 0)
{
    auto result = std::make_shared<std::optional<Result>>();
    const bool finished = run(
        wait, [result, work = std::move(work)] { *result = work(); },
        [result, leftover = std::move(leftover)] {
            if (leftover && *result)
                leftover(**result);
        },
        cells);
    if (!finished)
        return std::nullopt;
    return std::move(*result);
}

} // namespace OfficeCall

// Lets tests see and work the wait window: while a responder is set, it is
// called with each wait window right after the window shows (the window is
// real; the responder may press its "取消").
using OfficeWaitHook = TestHook<struct OfficeWaitTag, std::function<void(QDialog& window)>>;

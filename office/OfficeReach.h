#pragma once

// Reaching the office before an export or an import: the module loaded, and
// the office reached or started, under the start's time limit with its wait
// window and "取消". A request given up on earlier may still occupy the
// office (a load cannot be stopped half-way): after a moment for it to end,
// an office the program started and in which it never showed a document is
// ended and a fresh one started; any other office is waited for, as long as
// this wait lasts. So the next export or import never fails at once
// because an earlier one was given up.
enum class OfficeReach {
    Reached,
    // None can be had: the module is missing, or the office does not start.
    NoOffice,
    // One may be there, but the user or a time limit gave up on it.
    GivenUp,
};

OfficeReach reachOffice();

/*
 * Request threads share one give-up check and one block count through atomics.
 */
#include "office/uno/GiveUp.h"

#include <atomic>

namespace {

std::atomic<int (*)(void)> check{nullptr};
std::atomic<long long> blocks{0};

} // namespace

void setGiveUpCheck(int (*givenUp)(void))
{
    check.store(givenUp);
}

void stopIfGivenUp()
{
    // Loaded once, so a concurrent reset to null cannot slip in before the call.
    if (int (*givenUp)(void) = check.load(); givenUp && givenUp())
        throw RequestGivenUp{};
}

void noteBlockDone()
{
    // Relaxed suffices: the count guards no other data.
    blocks.fetch_add(1, std::memory_order_relaxed);
}

long long blocksDone()
{
    return blocks.load(std::memory_order_relaxed);
}

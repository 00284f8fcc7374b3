#include "office/uno/GiveUp.h"

#include <atomic>

namespace {

std::atomic<int (*)(void)> check{nullptr};

} // namespace

void setGiveUpCheck(int (*givenUp)(void))
{
    check.store(givenUp);
}

void stopIfGivenUp()
{
    if (int (*givenUp)(void) = check.load(); givenUp && givenUp())
        throw RequestGivenUp{};
}

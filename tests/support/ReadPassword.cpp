/*
 * Runs the look-up on a second thread and reads the answer only after join(), so nothing races.
 */
#include "tests/support/ReadPassword.h"

#include "keyring/BackgroundPasswordLookup.h"

#include <thread>

DatabasePassword::Lookup readPassword()
{
    BackgroundPasswordLookup lookup;
    DatabasePassword::Lookup answer;
    std::thread asking([&] { answer = lookup.run(); });
    lookup.waitForAnswer();
    asking.join();
    return answer;
}

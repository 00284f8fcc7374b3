/*
 * Feeds the password look-up's answer to the roster open through a callback.
 */
#include "app/StartupRosterOpen.h"

StartupRosterOpen::StartupRosterOpen(const QString& fileName)
    : open_(fileName, [this] { return password_.run(); })
{
}

StartupRosterOpen::~StartupRosterOpen()
{
    if (!finished_)
        password_.cancel();
}

EarlyRosterOpen::Result StartupRosterOpen::finish()
{
    // From here on the destructor leaves the look-up alone.
    finished_ = true;
    password_.waitForAnswer();
    return open_.take();
}

/*
 * Hands out the system's local time until a valid fixed value replaces it.
 */
#include "app/Clock.h"

namespace {
QDateTime& fixedNow()
{
    static QDateTime fixed;
    return fixed;
}
}

QDateTime Clock::now()
{
    return fixedNow().isValid() ? fixedNow() : QDateTime::currentDateTime();
}

void Clock::setNowForTests(const QDateTime& fixed)
{
    fixedNow() = fixed;
}

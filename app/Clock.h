#pragma once

#include <QDateTime>

// The local date and time, with a seam for tests that need a fixed day.
namespace Clock {
QDateTime now();
void setNowForTests(const QDateTime& fixed); // an invalid value restores the real clock
}

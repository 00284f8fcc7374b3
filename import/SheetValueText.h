#pragma once

#include "office/SheetValue.h"

#include <QDateTime>

// The text a roster field gets from a worksheet cell: a text as it is, and
// any other value as its cell shows it under the General format, so that
// nothing is lost and nothing is skipped. Dates and times are written the
// ISO way, "2015-12-28", "08:30:00", "2015-12-28 08:30:00"; logical values
// as "TRUE" and "FALSE"; an error as the cell shows it.
QString sheetValueText(const SheetValue& value);

// A number as the General format shows it: up to 15 significant digits,
// without trailing zeros, in scientific notation ("1E+15") only where the
// plain digits would not fit, as 13800138000 -> "13800138000".
QString generalNumberText(double number);

// The moment a spreadsheet serial date stands for (days since 1899-12-30,
// the time of day as the fraction), to the nearest second.
QDateTime serialDateTime(double serial);

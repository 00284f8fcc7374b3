#pragma once

#include "roster/SqlValue.h"

#include <QString>

// How a stored value reads as text. The roster's own columns hold texts and
// read as stored; a value of another kind, met in a file that someone else
// filled, is turned into text by its storage class and the column's
// declared type.
QString fieldText(const SqlValue& value, const QString& declaredType);

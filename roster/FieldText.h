#pragma once

#include "roster/SqlValue.h"

#include <QString>

// What a column's declared type says about how its values read as text.
enum class ColumnKind { Plain, Boolean, Currency, DateTime, Single };

// Classifies a declared type once, so that reading a value does not parse
// the type again.
ColumnKind columnKindOf(const QString& declaredType);

// How a stored value reads as text. The roster's own columns hold texts and
// read as stored; a value of another kind, met in a file that someone else
// filled, is turned into text by its storage class and the column's kind.
QString fieldText(const SqlValue& value, ColumnKind kind);

#pragma once

#include "office/SheetValue.h"

#include <QtGlobal>

// The rows of one sheet after its title row, as a query's result reads
// them; row and column from 0.
class SheetTable {
public:
    virtual ~SheetTable() = default;
    virtual qsizetype rowCount() const = 0;
    virtual int columnCount() const = 0;
    // Empty outside the rows and columns.
    virtual SheetValue value(qsizetype row, int column) const = 0;
};

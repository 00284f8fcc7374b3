#pragma once

#include "office/SheetValue.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

// The used area of a sheet as the office hands it over, packed: the
// characters of every text one after the other, and for each cell its kind,
// where its text ends and, once the sheet holds any, its number. A sheet of a
// million rows is held in a few bytes a cell more than its text, never as a
// list of values.
class SheetCells {
public:
    // Rows and columns from a1; cells not handed over are empty.
    void setSize(int rows, int columns);
    // The next cell that is not empty, row by row (row and column from 0);
    // one outside the size, or not after the last, is dropped.
    void append(int row, int column, SheetValue::Kind kind, double number, QStringView text);

    int rowCount() const { return rows_; }
    int columnCount() const { return columns_; }
    // Empty outside the rows and columns.
    SheetValue value(int row, int column) const;

private:
    // Marks the cells up to (not including) the one at index as empty.
    void fillTo(std::size_t index);

    int rows_ = 0;
    int columns_ = 0;
    std::vector<std::uint8_t> kinds_;
    std::vector<qsizetype> ends_; // where each cell's text ends in characters_
    std::vector<double> numbers_; // empty until the first number
    QString characters_;
};

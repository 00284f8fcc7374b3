/*
 * Packs cells into parallel arrays indexed by row * columns + column. kinds_ and ends_ grow
 * together; numbers_ is either empty or just as long. setSize comes first and discards earlier
 * contents, then append takes cells in rising order.
 */
#include "office/SheetCells.h"

void SheetCells::setSize(int rows, int columns)
{
    rows_ = std::max(0, rows);
    columns_ = std::max(0, columns);
    kinds_.clear();
    ends_.clear();
    numbers_.clear();
    characters_.clear();
    const std::size_t cells = std::size_t(rows_) * std::size_t(columns_);
    kinds_.reserve(cells);
    ends_.reserve(cells);
}

void SheetCells::fillTo(std::size_t index)
{
    // A skipped cell repeats the previous end, which gives it a text of length zero.
    while (kinds_.size() < index) {
        kinds_.push_back(SheetValue::Empty);
        ends_.push_back(characters_.size());
        if (!numbers_.empty())
            numbers_.push_back(0);
    }
}

void SheetCells::append(int row, int column, SheetValue::Kind kind, double number, QStringView text)
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return;
    const std::size_t index = std::size_t(row) * std::size_t(columns_) + std::size_t(column);
    // This place is already filled, by a duplicate or by a later cell, and the packed text cannot
    // be changed in the middle.
    if (index < kinds_.size())
        return;
    fillTo(index);
    const bool hasNumber = kind != SheetValue::Empty && kind != SheetValue::Text && kind != SheetValue::Error;
    // The first number brings in zeros for the cells before it, so that indexes match kinds_.
    if (hasNumber && numbers_.empty()) {
        numbers_.reserve(kinds_.capacity());
        numbers_.resize(kinds_.size(), 0);
    }
    kinds_.push_back(std::uint8_t(kind));
    characters_.append(text);
    ends_.push_back(characters_.size());
    if (!numbers_.empty())
        numbers_.push_back(hasNumber ? number : 0);
}

SheetValue SheetCells::value(int row, int column) const
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return SheetValue{};
    const std::size_t index = std::size_t(row) * std::size_t(columns_) + std::size_t(column);
    if (index >= kinds_.size())
        return SheetValue{};
    // Texts "ab", none and "c" give ends 2, 2, 3: cell 2 starts at 2 and has length 1.
    const qsizetype start = index == 0 ? 0 : ends_[index - 1];
    return SheetValue{SheetValue::Kind(kinds_[index]), characters_.mid(start, ends_[index] - start),
                      numbers_.empty() ? 0 : numbers_[index]};
}

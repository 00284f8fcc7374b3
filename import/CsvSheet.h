#pragma once

#include "import/SheetTable.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// The one sheet of a CSV file, of it only the columns the import reads,
// packed: the characters of those fields one after the other and where each
// ends. A file of a million records is held in a few bytes more than its
// text, never as a list of lists of strings.
class CsvSheet : public SheetTable {
public:
    enum class Reading { Read, Cancelled, OpenQuote };

    explicit CsvSheet(int maxColumns);

    // Reads the table of the text (separator found as csvTableOfText finds
    // it, empty records at the end dropped, the first record the title
    // row). Now and then tells progress the share of the text read; its
    // false stops the reading.
    Reading read(QStringView text, const std::function<bool(double share)>& progress);

    qsizetype rowCount() const override;
    int columnCount() const override { return columns_; }
    SheetValue value(qsizetype row, int column) const override;

private:
    int maxColumns_;
    int columns_ = 0;
    qsizetype filledRecords_ = 0; // up to the last record that is not empty
    QString characters_;
    std::vector<qsizetype> ends_; // maxColumns_ a record
};

/*
 * Packs the fields of a CSV text into one string and finds them again by position. Reading appends
 * the characters of the kept fields and notes where each ends, with the same number of ends for
 * every record, so a lookup needs only arithmetic. The title record stays in the store, and
 * lookups step over it. A reading that is cancelled or fails leaves the sheet empty.
 */
#include "import/CsvSheet.h"

#include "import/CsvTable.h"

#include <algorithm>

namespace {
// Records between two reports of progress.
constexpr qsizetype kRecordsAStep = 4096;
}

CsvSheet::CsvSheet(int maxColumns)
    : maxColumns_(std::max(1, maxColumns))
{
}

CsvSheet::Reading CsvSheet::read(QStringView text, const std::function<bool(double)>& progress)
{
    columns_ = 0;
    filledRecords_ = 0;
    characters_.clear();
    ends_.clear();
    qsizetype records = 0;
    int columnsSinceFilled = 0; // of the records after the last filled one
    const CsvReadEnd end = readCsvRecords(text, detectCsvSeparator(text), [&](const QStringList& record, qsizetype position) {
        const int kept = int(std::min<qsizetype>(record.size(), maxColumns_));
        for (int c = 0; c < maxColumns_; ++c) {
            if (c < kept)
                characters_ += record[c];
            // A field the record lacks repeats the previous end and so reads back as empty;
            // without that entry all later indexes would shift.
            ends_.push_back(characters_.size());
        }
        ++records;
        // The widths of empty records wait here and count only once a filled record follows.
        columnsSinceFilled = std::max(columnsSinceFilled, kept);
        // Empty records at the end are no rows: a sheet's used area ends
        // with its last value.
        if (!isEmptyCsvRecord(record)) {
            filledRecords_ = records;
            columns_ = std::max(columns_, columnsSinceFilled);
            columnsSinceFilled = 0;
        }
        return records % kRecordsAStep != 0 || !progress || progress(double(position) / double(text.size()));
    });
    ends_.resize(std::size_t(filledRecords_) * std::size_t(maxColumns_));
    ends_.shrink_to_fit();
    characters_.truncate(ends_.empty() ? 0 : ends_.back());
    characters_.squeeze();
    if (end == CsvReadEnd::Read)
        return Reading::Read;
    ends_.clear();
    characters_.clear();
    filledRecords_ = 0;
    columns_ = 0;
    return end == CsvReadEnd::Stopped ? Reading::Cancelled : Reading::OpenQuote;
}

qsizetype CsvSheet::rowCount() const
{
    // The first record holds the column titles.
    return std::max<qsizetype>(0, filledRecords_ - 1);
}

SheetValue CsvSheet::value(qsizetype row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns_)
        return SheetValue{};
    // With 3 columns kept, row 0, column 1 has index 4: its text runs from ends_[3] to ends_[4].
    const std::size_t index = std::size_t(row + 1) * std::size_t(maxColumns_) + std::size_t(column);
    const qsizetype begin = index == 0 ? 0 : ends_[index - 1];
    const qsizetype end = ends_[index];
    if (end == begin)
        return SheetValue{};
    return SheetValue::ofText(characters_.mid(begin, end - begin));
}

#include "import/CsvTable.h"

#include <array>
#include <map>

namespace {

// Lines looked at to find the separator: enough for a title row and some
// people, few enough that a field far down cannot mislead it.
constexpr int kLinesForSeparator = 20;

// Splits the text into records and hands each to the receiver; with
// openQuoteEnds an open quote ends the text (the cut of a limited look)
// instead of failing it.
CsvReadEnd splitRecords(QStringView text, QChar separator, bool openQuoteEnds, const CsvRecordReceiver& receive)
{
    QStringList record;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto endRecord = [&] {
        record << field;
        field.clear();
        const bool more = receive(record, i);
        record.clear();
        return more;
    };
    while (i < n) {
        if (field.isEmpty() && text[i] == u'"') {
            // A quoted field: up to the quote that is not doubled.
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = text[i];
                if (c == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
                    field += u'\n';
                    i += 2;
                    continue;
                }
                field += c;
                ++i;
            }
            if (!closed) {
                if (openQuoteEnds)
                    break;
                return CsvReadEnd::OpenQuote;
            }
            // Whatever follows the closing quote up to the separator
            // belongs to the field, as written.
        }
        while (i < n) {
            const QChar c = text[i];
            if (c == separator) {
                record << field;
                field.clear();
                ++i;
                // A separator before a quote begins a quoted field.
                break;
            }
            if (c == u'\n' || c == u'\r') {
                i += (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
                if (!endRecord())
                    return CsvReadEnd::Stopped;
                break;
            }
            field += c;
            ++i;
        }
    }
    // The last record, unless the text ended with its line break.
    if ((!field.isEmpty() || !record.isEmpty()) && !endRecord())
        return CsvReadEnd::Stopped;
    return CsvReadEnd::Read;
}

// The records of the text; with a limit, only that many (then an open
// quote at the cut is no fault).
std::optional<CsvRows> split(QStringView text, QChar separator, qsizetype limit)
{
    CsvRows rows;
    const CsvReadEnd end = splitRecords(text, separator, limit > 0, [&](const QStringList& record, qsizetype) {
        rows << record;
        return limit <= 0 || rows.size() < limit;
    });
    if (end == CsvReadEnd::OpenQuote)
        return std::nullopt;
    return rows;
}

} // namespace

QChar detectCsvSeparator(QStringView text)
{
    static constexpr std::array<char16_t, 3> kCandidates{u',', u';', u'\t'};
    QChar best = u',';
    qsizetype bestAgreeing = 0;
    qsizetype bestFields = 1;
    for (const char16_t candidate : kCandidates) {
        const std::optional<CsvRows> rows = split(text, QChar(candidate), kLinesForSeparator);
        if (!rows)
            continue;
        // The field count most records of the lines share, empty lines
        // (empty rows of the table) left out.
        std::map<qsizetype, qsizetype> recordsWith;
        for (const QStringList& record : *rows)
            if (!isEmptyCsvRecord(record))
                ++recordsWith[record.size()];
        for (const auto& [fields, records] : recordsWith) {
            if (fields < 2)
                continue;
            if (records > bestAgreeing || (records == bestAgreeing && fields > bestFields)) {
                best = QChar(candidate);
                bestAgreeing = records;
                bestFields = fields;
            }
        }
    }
    return best;
}

bool isEmptyCsvRecord(const QStringList& record)
{
    for (const QString& field : record)
        if (!field.isEmpty())
            return false;
    return true;
}

CsvReadEnd readCsvRecords(QStringView text, QChar separator, const CsvRecordReceiver& receive)
{
    return splitRecords(text, separator, false, receive);
}

std::optional<CsvRows> parseCsv(QStringView text, QChar separator)
{
    return split(text, separator, 0);
}

std::optional<CsvRows> csvTableOfText(QStringView text)
{
    std::optional<CsvRows> rows = parseCsv(text, detectCsvSeparator(text));
    if (!rows)
        return std::nullopt;
    while (!rows->isEmpty() && isEmptyCsvRecord(rows->last()))
        rows->removeLast();
    return rows;
}

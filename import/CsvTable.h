#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

// A CSV file read as the one sheet of a table, every value the text it
// holds: a CSV file has no types and no formulas, so "007" stays "007" and
// "2016-01-01" stays that text. Plain functions, no office involved.

using CsvRows = QList<QStringList>;

// The separator of the text: of comma, semicolon and tab, the one that
// splits the first lines (outside quotes) into one and the same number of
// fields, more than one, most often; a comma where none does.
QChar detectCsvSeparator(QStringView text);

// The records of the text, split at the separator outside double quotes.
// A field that begins with a quote runs to the next quote not doubled;
// separators and line breaks in it are kept (a CR LF as one line feed),
// "" stands for one quote. Records end at LF, CR LF or CR; an empty line
// is a record of one empty field, a line break at the very end ends the
// last record. Nothing when a quoted field is never closed.
std::optional<CsvRows> parseCsv(QStringView text, QChar separator);

// How a reading of the records ended.
enum class CsvReadEnd { Read, Stopped, OpenQuote };

// Receives each record in turn, with the position in the text just after
// it; false stops the reading.
using CsvRecordReceiver = std::function<bool(const QStringList& record, qsizetype position)>;

// The records of the text as parseCsv splits them, one by one, so that a
// large file is never held as a list of lists.
CsvReadEnd readCsvRecords(QStringView text, QChar separator, const CsvRecordReceiver& receive);

// Whether every field of the record is empty.
bool isEmptyCsvRecord(const QStringList& record);

// The table of a CSV text: its separator found, parsed, and the empty
// records at its end dropped (a sheet's used area ends with its last
// value). Nothing when a quote is left open.
std::optional<CsvRows> csvTableOfText(QStringView text);

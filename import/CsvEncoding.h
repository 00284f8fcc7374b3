#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The characters of a CSV file in whichever common encoding it was saved:
// - UTF-8, UTF-16LE or UTF-16BE after their byte-order mark;
// - otherwise UTF-8, GB18030 (which contains GBK and GB2312) or Big5 (with
//   Hong Kong's characters, Big5-HKSCS), whichever of them reads the bytes as ordinary text (none of its
//   characters private-use, unassigned or a control character other than
//   tab and line breaks) that is likeliest for a roster: the same bytes are
//   often valid in two or three of them, and a short list of names may be
//   valid in all. The readings are judged by how plausible their characters
//   are as Chinese names and words (import/TextPlausibility.h), on the lines
//   of the file that hold more than ASCII (a bounded sample of them in a
//   large file). Where two readings come out about equally plausible, none
//   is taken without the user's word; one far less plausible than the
//   likeliest is never taken, even where the likeliest fails beyond the
//   sample.
// A trailing Ctrl-Z (the end-of-file mark of old DOS programs) is no part
// of the text, nor is a byte-order mark at the start of a line (where files
// were joined together).

enum class CsvEncoding { Utf8, Utf16LE, Utf16BE, Gb18030, Big5 };

// How a reading of the file looks: its encoding and a few of its lines that
// hold more than ASCII, as that encoding reads them.
struct CsvReading {
    CsvEncoding encoding;
    QString sample;
    friend bool operator==(const CsvReading&, const CsvReading&) = default;
};

// Asked which reading to take when several stay about equally plausible,
// likeliest first: the index of the one chosen, nothing when the user
// would rather import nothing.
using CsvEncodingChooser = std::function<std::optional<qsizetype>(const QList<CsvReading>& readings)>;

struct CsvText {
    enum class Outcome {
        Read,
        UnknownEncoding, // no encoding reads the bytes as ordinary text (or
                         // only one far less plausible than the likeliest)
        Cancelled, // the chooser answered nothing
    };
    Outcome outcome = Outcome::UnknownEncoding;
    QString text;
};

// The text of the file's bytes; the chooser, when null, counts as a cancel.
CsvText readCsvText(QByteArrayView bytes, const CsvEncodingChooser& choose);

// The text where one reading stands out (or a byte-order mark names the
// encoding); nothing where none reads the bytes or several stay about
// equally plausible.
std::optional<QString> decodeCsvBytes(const QByteArray& bytes);

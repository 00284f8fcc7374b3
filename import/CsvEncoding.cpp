#include "import/CsvEncoding.h"

#include "import/TextPlausibility.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// Readings closer than this, in bits (a factor of eight in likelihood),
// are about equally plausible: the user decides.
constexpr double kEquallyPlausible = 3;
// The lines that hold more than ASCII, as far as they are judged: enough
// for thousands of names, few enough that a large file costs nothing more
// than its decoding.
constexpr qsizetype kSampleBytes = 64 * 1024;
constexpr qsizetype kSampleLineBytes = 4096;
// What the user is shown of a reading.
constexpr qsizetype kLinesShown = 5;
constexpr qsizetype kCharactersShownALine = 40;

constexpr char16_t kCtrlZ = 0x1A;
constexpr char16_t kByteOrderMark = 0xFEFF;

std::optional<QString> decodeStrictly(CsvEncoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder = [&] {
        constexpr auto kFlags = QStringDecoder::Flag::Stateless;
        switch (encoding) {
        case CsvEncoding::Utf8:
            return QStringDecoder(QStringDecoder::Utf8, kFlags);
        case CsvEncoding::Utf16LE:
            return QStringDecoder(QStringDecoder::Utf16LE, kFlags);
        case CsvEncoding::Utf16BE:
            return QStringDecoder(QStringDecoder::Utf16BE, kFlags);
        case CsvEncoding::Gb18030:
            return QStringDecoder("GB18030", kFlags);
        case CsvEncoding::Big5:
            break;
        }
        // Big5 with Hong Kong's characters: Big5 alone reads them as
        // private-use ones, and so as no text.
        return QStringDecoder("Big5-HKSCS", kFlags);
    }();
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Whether every character is one a table of names may hold: no private-use
// or unassigned code points, no control characters but tab and line breaks.
bool isOrdinaryText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        if (c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Other_Surrogate:
            return false;
        default:
            break;
        }
    }
    return true;
}

// Drops what is no part of the table: Ctrl-Z at the end, a byte-order mark
// at the start of a line.
void dropMarks(QString& text)
{
    while (text.endsWith(QChar(kCtrlZ)))
        text.chop(1);
    qsizetype at = text.indexOf(QChar(kByteOrderMark));
    if (at < 0)
        return;
    QString kept;
    kept.reserve(text.size());
    qsizetype from = 0;
    for (; at >= 0; at = text.indexOf(QChar(kByteOrderMark), at + 1)) {
        if (at > 0 && text[at - 1] != u'\n' && text[at - 1] != u'\r')
            continue;
        kept += QStringView(text).sliced(from, at - from);
        from = at + 1;
    }
    kept += QStringView(text).sliced(from);
    text = std::move(kept);
}

std::optional<QString> readingOf(CsvEncoding encoding, QByteArrayView bytes)
{
    std::optional<QString> text = decodeStrictly(encoding, bytes);
    if (!text)
        return std::nullopt;
    dropMarks(*text);
    if (!isOrdinaryText(*text))
        return std::nullopt;
    return text;
}

// Where a line too long for the sample may be cut: before a byte that no
// character of these encodings has inside it (their later bytes are
// 0x30-0x39 and from 0x40 on): separators, blanks, quotes.
bool mayCutBefore(char b)
{
    return uchar(b) < 0x30 || (uchar(b) > 0x39 && uchar(b) < 0x40);
}

// The lines of the file that hold more than ASCII, up to the sample's size:
// where the readings differ.
QByteArray sampleOf(QByteArrayView bytes)
{
    QByteArray sample;
    qsizetype from = 0;
    while (from < bytes.size() && sample.size() < kSampleBytes) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(from, end - from);
        from = end + 1;
        if (std::all_of(line.begin(), line.end(), [](char b) { return uchar(b) < 0x80; }))
            continue;
        if (line.size() > kSampleLineBytes) {
            qsizetype cut = kSampleLineBytes;
            while (cut > 0 && !mayCutBefore(line[cut]))
                --cut;
            if (cut == 0)
                continue;
            line = line.first(cut);
        }
        sample += line;
        sample += '\n';
    }
    return sample;
}

HanScript scriptOf(CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::Gb18030:
        return HanScript::Simplified;
    case CsvEncoding::Big5:
        return HanScript::Traditional;
    default:
        return HanScript::Either;
    }
}

// The first lines of a reading's sample, each cut short.
QString shownLines(const QString& sample)
{
    QStringList shown;
    for (const QStringView line : QStringView(sample).split(u'\n', Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed().toString();
        if (trimmed.isEmpty())
            continue;
        shown << (trimmed.size() > kCharactersShownALine ? trimmed.first(kCharactersShownALine) + u'…' : trimmed);
        if (shown.size() == kLinesShown)
            break;
    }
    return shown.join(u'\n');
}

struct Candidate {
    CsvEncoding encoding;
    QString sample;
    double bits;
};

CsvText read(QString text)
{
    return CsvText{CsvText::Outcome::Read, std::move(text)};
}

CsvText readMarked(CsvEncoding encoding, QByteArrayView bytes)
{
    std::optional<QString> text = readingOf(encoding, bytes);
    return text ? read(std::move(*text)) : CsvText{};
}

} // namespace

CsvText readCsvText(QByteArrayView bytes, const CsvEncodingChooser& choose)
{
    // A byte-order mark names its encoding: bytes it does not read are no
    // text, whatever another encoding would make of them.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return readMarked(CsvEncoding::Utf8, bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // UTF-16 comes in whole pairs of bytes; a Ctrl-Z added to the end
        // as a single byte is none of them.
        if (bytes.size() % 2 != 0 && bytes.endsWith('\x1A'))
            bytes.chop(1);
        if (bytes.size() % 2 != 0)
            return CsvText{};
        return readMarked(bytes.startsWith("\xFF\xFE") ? CsvEncoding::Utf16LE : CsvEncoding::Utf16BE,
                          bytes.sliced(2));
    }
    while (bytes.endsWith('\x1A'))
        bytes.chop(1);

    const QByteArray sample = sampleOf(bytes);
    QList<Candidate> candidates;
    for (const CsvEncoding encoding : {CsvEncoding::Utf8, CsvEncoding::Gb18030, CsvEncoding::Big5}) {
        std::optional<QString> read = readingOf(encoding, sample);
        if (read) {
            const double bits = textImplausibility(*read, scriptOf(encoding));
            candidates.append({encoding, std::move(*read), bits});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.bits < b.bits; });

    // Where the likeliest reading fails beyond the sample (files in two
    // encodings joined), one far less plausible is still no reading to
    // take.
    const double likeliest = candidates.isEmpty() ? 0 : candidates.front().bits;
    while (!candidates.isEmpty() && candidates.front().bits - likeliest < kEquallyPlausible) {
        const Candidate best = candidates.takeFirst();
        std::optional<QString> text = readingOf(best.encoding, bytes);
        // Beyond the sample the bytes may be no text in this encoding.
        if (!text)
            continue;
        QList<CsvReading> readings{{best.encoding, shownLines(best.sample)}};
        for (const Candidate& other : std::as_const(candidates)) {
            // The same characters (a file of ASCII alone) are no other reading.
            if (other.bits - best.bits >= kEquallyPlausible || other.sample == best.sample)
                continue;
            if (readingOf(other.encoding, bytes))
                readings.append({other.encoding, shownLines(other.sample)});
        }
        if (readings.size() == 1)
            return read(std::move(*text));
        const std::optional<qsizetype> chosen = choose ? choose(readings) : std::nullopt;
        if (!chosen || *chosen < 0 || *chosen >= readings.size())
            return CsvText{CsvText::Outcome::Cancelled, QString()};
        if (*chosen == 0)
            return read(std::move(*text));
        text.reset();
        return readMarked(readings[*chosen].encoding, bytes);
    }
    return CsvText{};
}

std::optional<QString> decodeCsvBytes(const QByteArray& bytes)
{
    CsvText text = readCsvText(bytes, nullptr);
    if (text.outcome != CsvText::Outcome::Read)
        return std::nullopt;
    return std::move(text.text);
}

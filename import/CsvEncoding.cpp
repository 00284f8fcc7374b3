#include "import/CsvEncoding.h"

#include <QStringDecoder>

#include <limits>

namespace {

std::optional<QString> decodeStrictly(QStringDecoder decoder, QByteArrayView bytes)
{
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> decodeStrictly(QStringDecoder::Encoding encoding, QByteArrayView bytes)
{
    return decodeStrictly(QStringDecoder(encoding, QStringDecoder::Flag::Stateless), bytes);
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

// Double-byte characters of GB18030 outside GB2312 (the GBK extensions:
// rarer hanzi, box drawing, and the like), and its four-byte characters.
int rareInGb18030(QByteArrayView bytes)
{
    int rare = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = uchar(bytes[i]);
        if (lead < 0x81) {
            ++i;
        } else if (i + 1 < bytes.size() && uchar(bytes[i + 1]) >= 0x30 && uchar(bytes[i + 1]) <= 0x39) {
            ++rare;
            i += 4;
        } else {
            const auto trail = i + 1 < bytes.size() ? uchar(bytes[i + 1]) : 0;
            if (lead < 0xA1 || trail < 0xA1)
                ++rare;
            i += 2;
        }
    }
    return rare;
}

// Double-byte characters of Big5 outside its symbols (A140-A3BF) and its
// frequent hanzi (A440-C67E).
int rareInBig5(QByteArrayView bytes)
{
    int rare = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = uchar(bytes[i]);
        if (lead < 0x81) {
            ++i;
            continue;
        }
        const int code = lead << 8 | (i + 1 < bytes.size() ? uchar(bytes[i + 1]) : 0);
        if (!(code >= 0xA140 && code <= 0xA3BF) && !(code >= 0xA440 && code <= 0xC67E))
            ++rare;
        i += 2;
    }
    return rare;
}

} // namespace

std::optional<QString> decodeCsvBytes(const QByteArray& bytes)
{
    const QByteArrayView all(bytes);
    std::optional<QString> text;
    // UTF-16 comes in whole pairs of bytes; the decoder drops a last odd one.
    const bool wholePairs = bytes.size() % 2 == 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = decodeStrictly(QStringDecoder::Utf8, all.sliced(3));
    else if (bytes.startsWith("\xFF\xFE") && wholePairs)
        text = decodeStrictly(QStringDecoder::Utf16LE, all.sliced(2));
    else if (bytes.startsWith("\xFE\xFF") && wholePairs)
        text = decodeStrictly(QStringDecoder::Utf16BE, all.sliced(2));
    if (text)
        return isOrdinaryText(*text) ? text : std::nullopt;
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // A byte-order mark names its encoding: bytes it does not read are
        // no text, whatever another encoding would make of them.
        return std::nullopt;
    }

    text = decodeStrictly(QStringDecoder::Utf8, all);
    if (text)
        return isOrdinaryText(*text) ? text : std::nullopt;

    struct Reading {
        const char* encoding;
        int (*rare)(QByteArrayView);
    };
    static constexpr Reading kLegacy[] = {{"GB18030", &rareInGb18030}, {"Big5", &rareInBig5}};
    std::optional<QString> best;
    int fewestRare = std::numeric_limits<int>::max();
    for (const Reading& reading : kLegacy) {
        std::optional<QString> decoded =
            decodeStrictly(QStringDecoder(reading.encoding, QStringDecoder::Flag::Stateless), all);
        if (!decoded || !isOrdinaryText(*decoded))
            continue;
        const int rare = reading.rare(all);
        if (rare < fewestRare) {
            fewestRare = rare;
            best = std::move(decoded);
        }
    }
    return best;
}

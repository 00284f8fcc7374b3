#include "app/DateBoxFormat.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QList>

#include <array>

namespace {

// One piece of a date format: a field ("yyyy", "M", "dddd") or the literal
// text between fields, kept unquoted.
struct Piece {
    QChar field; // 'y', 'M' or 'd'; null for a literal
    int length = 0;
    QString literal;

    bool isField() const { return !field.isNull(); }
    bool isWeekday() const { return field == u'd' && length >= 3; }
};

bool isFieldLetter(QChar c)
{
    return c == u'y' || c == u'M' || c == u'd';
}

void appendLiteral(QList<Piece>& pieces, const QString& text)
{
    if (text.isEmpty())
        return;
    if (!pieces.isEmpty() && !pieces.last().isField())
        pieces.last().literal += text;
    else
        pieces.append({QChar(), 0, text});
}

// Splits a Qt date format; text in single quotes is literal, '' a quote.
QList<Piece> splitFormat(const QString& format)
{
    QList<Piece> pieces;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            QString text;
            qsizetype j = i + 1;
            if (j < format.size() && format[j] == u'\'') {
                text = QStringLiteral("'");
                j += 1;
            } else {
                for (; j < format.size(); ++j) {
                    if (format[j] == u'\'') {
                        if (j + 1 < format.size() && format[j + 1] == u'\'') {
                            text += u'\'';
                            ++j;
                            continue;
                        }
                        ++j;
                        break;
                    }
                    text += format[j];
                }
            }
            appendLiteral(pieces, text);
            i = j;
        } else if (isFieldLetter(c)) {
            qsizetype j = i;
            while (j < format.size() && format[j] == c)
                ++j;
            pieces.append({c, int(j - i), QString()});
            i = j;
        } else {
            appendLiteral(pieces, QString(c));
            ++i;
        }
    }
    return pieces;
}

QString joinFormat(const QList<Piece>& pieces)
{
    QString format;
    for (const Piece& p : pieces) {
        if (p.isField()) {
            format += QString(p.length, p.field);
            continue;
        }
        // Latin words are quoted, so that none of their letters is taken
        // for a field; a quote mark is doubled.
        QString word;
        auto endWord = [&] {
            if (!word.isEmpty())
                format += u'\'' + word + u'\'';
            word.clear();
        };
        for (QChar c : p.literal) {
            if (c.isLetter() && c.unicode() < 0x80) {
                word += c;
                continue;
            }
            endWord();
            format += c == u'\'' ? QStringLiteral("''") : QString(c);
        }
        endWord();
    }
    return format;
}

bool isSeparator(QChar c)
{
    return !c.isLetterOrNumber();
}

void trimFront(QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && isSeparator(text[n]))
        ++n;
    text.remove(0, n);
}

void trimBack(QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && isSeparator(text[n - 1]))
        --n;
    text.truncate(n);
}

// Drops the weekday name and the comma or blank that parted it from the
// rest; words of the literal text ("日", "de") stay.
void dropWeekday(QList<Piece>& pieces)
{
    for (qsizetype i = 0; i < pieces.size();) {
        if (!pieces[i].isWeekday()) {
            ++i;
            continue;
        }
        pieces.removeAt(i);
        if (i < pieces.size() && !pieces[i].isField())
            trimFront(pieces[i].literal);
        else if (i > 0 && !pieces[i - 1].isField())
            trimBack(pieces[i - 1].literal);
    }
    pieces.removeIf([](const Piece& p) { return !p.isField() && p.literal.isEmpty(); });
}

// Two-digit years would read back in the wrong century.
void widenYears(QList<Piece>& pieces)
{
    for (Piece& p : pieces)
        if (p.field == u'y')
            p.length = 4;
}

void abbreviateMonths(QList<Piece>& pieces)
{
    for (Piece& p : pieces)
        if (p.field == u'M' && p.length == 4)
            p.length = 3;
}

QString boxForm(const QString& localeFormat)
{
    QList<Piece> pieces = splitFormat(localeFormat);
    dropWeekday(pieces);
    widenYears(pieces);
    return joinFormat(pieces);
}

// The locale whose formats a date box follows.
QLocale formatLocale(const QLocale& locale)
{
    return locale.language() == QLocale::C ? QLocale(QLocale::Chinese, QLocale::China) : locale;
}

QString widestText(const QStringList& texts, const QFontMetricsF& metrics)
{
    QString widest;
    qreal width = -1;
    for (const QString& t : texts) {
        const qreal w = metrics.horizontalAdvance(t);
        if (w > width) {
            width = w;
            widest = t;
        }
    }
    return widest;
}

// The year of the range whose digits are widest: digits are measured one by
// one, so that a range of thousands of years costs ten measurements.
int widestYear(const QLocale& locale, const QFontMetricsF& metrics, int firstYear, int lastYear)
{
    std::array<qreal, 10> digit{};
    for (int k = 0; k < 10; ++k)
        digit[k] = metrics.horizontalAdvance(locale.toString(k));
    int best = firstYear;
    qreal bestWidth = -1;
    for (int y = qMax(firstYear, 1); y <= qMin(lastYear, 9999); ++y) {
        const qreal w = digit[y / 1000] + digit[y / 100 % 10] + digit[y / 10 % 10] + digit[y % 10];
        if (w > bestWidth) {
            bestWidth = w;
            best = y;
        }
    }
    return best;
}

// The widest text one field can show within the range.
QString widestFieldText(const Piece& p, const QLocale& locale, const QFontMetricsF& metrics, QDate first, QDate last)
{
    const QString token(p.length, p.field);
    QStringList texts;
    if (p.field == u'y') {
        texts << locale.toString(QDate(widestYear(locale, metrics, first.year(), last.year()), 1, 1), token);
    } else if (p.field == u'M') {
        for (int m = 1; m <= 12; ++m)
            texts << locale.toString(QDate(2000, m, 1), token);
    } else if (p.isWeekday()) {
        for (int d = 3; d <= 9; ++d) // 3 to 9 January 2000: Monday to Sunday
            texts << locale.toString(QDate(2000, 1, d), token);
    } else {
        for (int d = 1; d <= 31; ++d)
            texts << locale.toString(QDate(2000, 1, d), token);
    }
    return widestText(texts, metrics);
}

} // namespace

QString longDateFormatWithoutWeekday(const QLocale& locale)
{
    return boxForm(formatLocale(locale).dateFormat(QLocale::LongFormat));
}

QStringList dateBoxFormats(const QLocale& locale)
{
    const QString full = longDateFormatWithoutWeekday(locale);
    QList<Piece> pieces = splitFormat(full);
    abbreviateMonths(pieces);
    QStringList formats{full, joinFormat(pieces), boxForm(formatLocale(locale).dateFormat(QLocale::ShortFormat))};
    formats.removeDuplicates();
    return formats;
}

// Each field at its widest, side by side: a bound that real dates reach or
// stay below (the widest day and the widest month need not meet).
int widestDateWidth(const QString& format, const QLocale& locale, const QFontMetrics& metrics, QDate first,
                    QDate last)
{
    const QFontMetricsF exact(metrics);
    QString text;
    for (const Piece& p : splitFormat(format))
        text += p.isField() ? widestFieldText(p, locale, exact, first, last) : p.literal;
    return metrics.horizontalAdvance(text);
}

QString chooseDateBoxFormat(const QLocale& locale, const QFontMetrics& metrics, int availableWidth, QDate first,
                            QDate last)
{
    QString narrowest;
    int narrowestWidth = 0;
    for (const QString& format : dateBoxFormats(locale)) {
        const int width = widestDateWidth(format, locale, metrics, first, last);
        if (width <= availableWidth)
            return format;
        if (narrowest.isEmpty() || width < narrowestWidth) {
            narrowest = format;
            narrowestWidth = width;
        }
    }
    return narrowest;
}

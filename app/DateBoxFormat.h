#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

class QFontMetrics;

// The locale's long date format without the weekday name ("yyyy年M月d日"
// for zh_CN, "MMMM d, yyyy" for en_US). A locale without a language (the
// C locale) gets the Chinese one, like every other text of the program.
QString longDateFormatWithoutWeekday(const QLocale& locale);

// The forms a date box may show, longest first: the long format without the
// weekday, the same with abbreviated month names, the locale's short format
// with a four-digit year. Every one of them names the whole date.
QStringList dateBoxFormats(const QLocale& locale);

// Pixel width of the widest text the format gives to any date from first to
// last, as the metrics measure it; no real date is wider.
int widestDateWidth(const QString& format, const QLocale& locale, const QFontMetrics& metrics, QDate first,
                    QDate last);

// The first of dateBoxFormats whose widest date of the range takes at most
// availableWidth pixels; the narrowest of them when none does.
QString chooseDateBoxFormat(const QLocale& locale, const QFontMetrics& metrics, int availableWidth, QDate first,
                            QDate last);

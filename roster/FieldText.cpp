/*
 * Turns stored SQLite values into text. columnKindOf sorts a declared type into a kind by the
 * words in it; fieldText then picks the format, first by the value's storage class and then by
 * that kind. Texts and numbers without a rule for their kind read as plain text or a plain number.
 */
#include "roster/FieldText.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace {

// Finds a word anywhere in the type, so "smallmoney" matches "MONEY". Only the type is put in
// capitals, so the words must be given that way.
bool declares(const QString& declaredType, std::initializer_list<const char*> words)
{
    const QString upper = declaredType.toUpper();
    for (const char* w : words)
        if (upper.contains(QLatin1String(w)))
            return true;
    return false;
}

// Single precision, as Access and standard SQL name it.
bool isSingleType(const QString& t)
{
    const QString upper = t.trimmed().toUpper();
    return upper == QLatin1String("REAL") || upper.startsWith(QLatin1String("SINGLE"))
        || upper.startsWith(QLatin1String("FLOAT4"));
}

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString currencyText(double amount)
{
    return QLocale().toCurrencyString(amount);
}

// SQLite keeps dates as ISO text, Julian day numbers or Unix seconds; all
// of them are read as a local calendar time without a zone.
QString dateTimeText(const QDateTime& dt)
{
    return dt.toString(kDateTimeFormat);
}

QDateTime fromJulianDay(double jd)
{
    // 2440587.5 is the Julian day of the Unix epoch: day 2440588.5 gives 86400 seconds, 1970-01-02
    // 00:00:00. The half added before the cast, negative before 1970, rounds to the nearest
    // millisecond instead of cutting towards zero.
    const double unixSeconds = (jd - 2440587.5) * 86400.0;
    return QDateTime::fromMSecsSinceEpoch(qint64(unixSeconds * 1000.0 + (unixSeconds >= 0 ? 0.5 : -0.5)), QTimeZone::utc());
}

} // namespace

ColumnKind columnKindOf(const QString& declaredType)
{
    // The first match wins, so the order decides for a type that holds words of two groups. An
    // empty or unknown type ends as Plain.
    if (declares(declaredType, {"BOOL", "BIT", "YESNO", "LOGICAL"}))
        return ColumnKind::Boolean;
    if (declares(declaredType, {"MONEY", "CURRENCY"}))
        return ColumnKind::Currency;
    if (declares(declaredType, {"DATE", "TIME"}))
        return ColumnKind::DateTime;
    if (isSingleType(declaredType))
        return ColumnKind::Single;
    return ColumnKind::Plain;
}

QString fieldText(const SqlValue& value, ColumnKind kind)
{
    switch (value.kind) {
    case SqlValue::Null:
        return QString();
    case SqlValue::Text:
        if (kind == ColumnKind::DateTime) {
            // "2024-03-05T14:07" reads as "2024-03-05 14:07:00"; a text that is no ISO date is
            // returned as stored.
            const QDateTime dt = QDateTime::fromString(value.text, Qt::ISODate);
            if (dt.isValid())
                return dateTimeText(dt);
        }
        return value.text;
    case SqlValue::Integer:
        if (kind == ColumnKind::Boolean)
            return value.integer != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (kind == ColumnKind::Currency)
            return currencyText(double(value.integer));
        // Reading the seconds as UTC keeps the machine's time zone from shifting the result: 0
        // gives 1970-01-01 00:00:00.
        if (kind == ColumnKind::DateTime)
            return dateTimeText(QDateTime::fromSecsSinceEpoch(value.integer, QTimeZone::utc()));
        return QString::number(value.integer);
    case SqlValue::Real:
        if (kind == ColumnKind::Currency)
            return currencyText(value.real);
        if (kind == ColumnKind::DateTime)
            return dateTimeText(fromJulianDay(value.real));
        if (kind == ColumnKind::Boolean)
            return value.real != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (kind == ColumnKind::Single)
            return QString::asprintf("%.4f", double(float(value.real)));
        return QString::asprintf("%.8f", value.real);
    case SqlValue::Blob:
        return QStringLiteral("[BLOB]");
    }
    return QStringLiteral("UN_KNOW");
}

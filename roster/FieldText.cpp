#include "roster/FieldText.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace {

bool declares(const QString& declaredType, std::initializer_list<const char*> words)
{
    const QString upper = declaredType.toUpper();
    for (const char* w : words)
        if (upper.contains(QLatin1String(w)))
            return true;
    return false;
}

bool isBooleanType(const QString& t) { return declares(t, {"BOOL", "BIT", "YESNO", "LOGICAL"}); }
bool isCurrencyType(const QString& t) { return declares(t, {"MONEY", "CURRENCY"}); }
bool isDateType(const QString& t) { return declares(t, {"DATE", "TIME"}); }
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
    const double unixSeconds = (jd - 2440587.5) * 86400.0;
    return QDateTime::fromMSecsSinceEpoch(qint64(unixSeconds * 1000.0 + (unixSeconds >= 0 ? 0.5 : -0.5)), QTimeZone::utc());
}

} // namespace

QString fieldText(const SqlValue& value, const QString& declaredType)
{
    switch (value.kind) {
    case SqlValue::Null:
        return QString();
    case SqlValue::Text:
        if (isDateType(declaredType)) {
            const QDateTime dt = QDateTime::fromString(value.text, Qt::ISODate);
            if (dt.isValid())
                return dateTimeText(dt);
        }
        return value.text;
    case SqlValue::Integer:
        if (isBooleanType(declaredType))
            return value.integer != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (isCurrencyType(declaredType))
            return currencyText(double(value.integer));
        if (isDateType(declaredType))
            return dateTimeText(QDateTime::fromSecsSinceEpoch(value.integer, QTimeZone::utc()));
        return QString::number(value.integer);
    case SqlValue::Real:
        if (isCurrencyType(declaredType))
            return currencyText(value.real);
        if (isDateType(declaredType))
            return dateTimeText(fromJulianDay(value.real));
        if (isBooleanType(declaredType))
            return value.real != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (isSingleType(declaredType))
            return QString::asprintf("%.4f", double(float(value.real)));
        return QString::asprintf("%.8f", value.real);
    case SqlValue::Blob:
        return QStringLiteral("[BLOB]");
    }
    return QStringLiteral("UN_KNOW");
}

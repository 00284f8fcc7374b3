#include "import/SheetValueText.h"

#include <cmath>

namespace {

constexpr qint64 kSecondsPerDay = 24 * 60 * 60;
const QDate kSerialDayZero(1899, 12, 30);

} // namespace

QDateTime serialDateTime(double serial)
{
    // Rounded as a whole to seconds, so that 23:59:59.7 becomes the next day.
    const auto seconds = qint64(std::llround(serial * double(kSecondsPerDay)));
    const qint64 days = seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
    const qint64 secondOfDay = seconds - days * kSecondsPerDay;
    // UTC: a spreadsheet time of day knows no daylight-saving gaps.
    return QDateTime(kSerialDayZero.addDays(days), QTime(0, 0).addSecs(int(secondOfDay)), Qt::UTC);
}

QString generalNumberText(double number)
{
    if (number == 0)
        return QStringLiteral("0"); // also for -0
    QString text = QString::number(number, 'g', 15);
    // Qt writes the exponent in lower case, the spreadsheet in upper case.
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

QString sheetValueText(const SheetValue& value)
{
    switch (value.kind) {
    case SheetValue::Empty:
        return QString();
    case SheetValue::Text:
    case SheetValue::Error:
        return value.text;
    case SheetValue::Number:
        return generalNumberText(value.number);
    case SheetValue::Logical:
        return value.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case SheetValue::Date:
        return serialDateTime(value.number).date().toString(QStringLiteral("yyyy-MM-dd"));
    case SheetValue::Time:
        return serialDateTime(value.number).time().toString(QStringLiteral("HH:mm:ss"));
    case SheetValue::DateTime:
        return serialDateTime(value.number).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return QString();
}

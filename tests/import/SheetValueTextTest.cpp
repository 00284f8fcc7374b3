// The text a roster field gets from each kind of worksheet value, without an
// office: numbers as the General format shows them, ISO dates and times,
// TRUE and FALSE, texts and errors as they are.

#include "import/SheetValueText.h"

#include <QtTest>

// Lets a SheetValue travel through a test data column and QFETCH.
Q_DECLARE_METATYPE(SheetValue)

class SheetValueTextTest : public QObject {
    Q_OBJECT

private slots:
    void valueText_data();
    void valueText();
    void serialDateTime_data();
    void serialDateTime();
};

void SheetValueTextTest::valueText_data()
{
    QTest::addColumn<SheetValue>("value");
    QTest::addColumn<QString>("text");
    auto number = [](double n) { return SheetValue::ofNumber(SheetValue::Number, n); };
    QTest::newRow("empty") << SheetValue{} << QString();
    QTest::newRow("text unchanged") << SheetValue::ofText(" 张 三 ") << " 张 三 ";
    QTest::newRow("text that looks like a number") << SheetValue::ofText("0123") << "0123";
    QTest::newRow("telephone number") << number(13800138000) << "13800138000";
    QTest::newRow("fraction") << number(1.5) << "1.5";
    QTest::newRow("negative") << number(-2.25) << "-2.25";
    // The sum is 0.30000000000000004 as a double; fifteen significant digits leave 0.3.
    QTest::newRow("binary fraction noise") << number(0.1 + 0.2) << "0.3";
    // The sign of a negative zero must not reach the roster.
    QTest::newRow("negative zero") << number(-0.0) << "0";
    QTest::newRow("fifteen digits") << number(123456789012345.0) << "123456789012345";
    // Sixteen digits are one too many: the value is rounded to fifteen, so ...3456 ends as ...346,
    // and an exponent takes over.
    QTest::newRow("too many digits") << number(1234567890123456.0) << "1.23456789012346E+15";
    // The exponent has at least two digits, E-05 and not E-5.
    QTest::newRow("small") << number(0.00001) << "1E-05";
    QTest::newRow("true") << SheetValue::ofNumber(SheetValue::Logical, 1) << "TRUE";
    QTest::newRow("false") << SheetValue::ofNumber(SheetValue::Logical, 0) << "FALSE";
    QTest::newRow("date") << SheetValue::ofNumber(SheetValue::Date, 42366) << "2015-12-28";
    // The kind decides what is shown: the .75 would be 18:00, but a Date drops it.
    QTest::newRow("date shows no time") << SheetValue::ofNumber(SheetValue::Date, 42366.75) << "2015-12-28";
    // 0.3541666666667 of 24 hours is 8.5 hours.
    QTest::newRow("time") << SheetValue::ofNumber(SheetValue::Time, 0.3541666666667) << "08:30:00";
    QTest::newRow("date and time") << SheetValue::ofNumber(SheetValue::DateTime, 42366.3541666667)
                                   << "2015-12-28 08:30:00";
    QTest::newRow("error") << SheetValue{SheetValue::Error, "#DIV/0!", 0} << "#DIV/0!";
}

void SheetValueTextTest::valueText()
{
    QFETCH(SheetValue, value);
    QFETCH(QString, text);
    QCOMPARE(sheetValueText(value), text);
}

void SheetValueTextTest::serialDateTime_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<QDateTime>("moment");
    auto at = [](int y, int m, int d, int h = 0, int min = 0, int s = 0) {
        // UTC has no daylight saving, so the expected moments do not depend on the machine's time
        // zone.
        return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
    };
    QTest::newRow("day zero") << 0.0 << at(1899, 12, 30);
    // One and a half days back from midnight on 30 December is noon on the 28th; the fraction
    // counts backwards as well.
    QTest::newRow("before day zero") << -1.5 << at(1899, 12, 28, 12);
    QTest::newRow("leap day") << 42429.0 << at(2016, 2, 29);
    // The serial is about 0.09 seconds short of midnight. Rounding to whole seconds has to carry
    // into the date, not give 24:00:00 on the 28th.
    QTest::newRow("rounds to the next day") << 42366.999999 << at(2015, 12, 29);
    QTest::newRow("seconds") << 42366.0 + 59.0 / 86400 << at(2015, 12, 28, 0, 0, 59);
}

void SheetValueTextTest::serialDateTime()
{
    QFETCH(double, serial);
    QFETCH(QDateTime, moment);
    // The :: is needed because the test slot of the same name hides the function under test.
    QCOMPARE(::serialDateTime(serial), moment);
}

// No application object is needed, as only plain functions are called.
QTEST_APPLESS_MAIN(SheetValueTextTest)
#include "SheetValueTextTest.moc"

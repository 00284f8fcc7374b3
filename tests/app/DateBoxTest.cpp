// The two date boxes show the whole date: the long date format without the
// weekday, or a shorter form of the same locale where that would not fit.

#include "app/DateBox.h"
#include "app/DateBoxFormat.h"
#include "app/MainWindow.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestSupport.h"
#include "ui/GuiFont.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QtTest>

namespace {

// What QLineEdit leaves for its text: its content rectangle less the text
// margins, less its own two pixels on either side and the pixel of the
// cursor it keeps room for behind the text. A wider text is scrolled.
int lineEditTextRoom(const QLineEdit* edit)
{
    return edit->contentsRect().marginsRemoved(edit->textMargins()).width() - 2 * 2 - 1;
}

// The dates that show a box at its widest: every month's longest day, in
// every year of the box's range.
QList<QDate> longestDays(const QDateTimeEdit* box)
{
    QList<QDate> days;
    for (int y = box->minimumDate().year(); y <= box->maximumDate().year(); ++y) {
        for (int m = 1; m <= 12; ++m) {
            const QDate day(y, m, QDate(y, m, 1).daysInMonth());
            if (day >= box->minimumDate() && day <= box->maximumDate())
                days << day;
        }
    }
    return days;
}

// The first of the days whose text in the format is wider than the room.
QDate firstTooWide(const QList<QDate>& days, const QString& format, const QLocale& locale,
                   const QFontMetrics& metrics, int room)
{
    for (const QDate& d : days)
        if (metrics.horizontalAdvance(locale.toString(d, format)) > room)
            return d;
    return QDate();
}

} // namespace

class DateBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void longFormatLosesOnlyTheWeekday_data();
    void longFormatLosesOnlyTheWeekday();
    void shorterFormsFollowTheLongOne_data();
    void shorterFormsFollowTheLongOne();
    void narrowerRoomChoosesAShorterForm();
    void widestDateBoundsEveryDate_data();
    void widestDateBoundsEveryDate();

    void boxesShowTheWholeDate_data();
    void boxesShowTheWholeDate();
    void boxesStillEditFromTheKeyboard_data();
    void boxesStillEditFromTheKeyboard();
    void clickSelectsThePartTypingReplaces_data();
    void clickSelectsThePartTypingReplaces();
    void dragStillSelectsText();
};

void DateBoxTest::init()
{
    useTestSeams();
}

void DateBoxTest::cleanup()
{
    QLocale::setDefault(QLocale::system());
    resetTestSeams();
}

void DateBoxTest::longFormatLosesOnlyTheWeekday_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("format");
    QTest::newRow("zh_CN, weekday behind") << "zh_CN" << "yyyy年M月d日";
    QTest::newRow("zh_TW, weekday behind a blank") << "zh_TW" << "yyyy年M月d日";
    QTest::newRow("ja_JP") << "ja_JP" << "yyyy年M月d日";
    QTest::newRow("ko_KR") << "ko_KR" << "yyyy년 M월 d일";
    QTest::newRow("en_US, weekday in front") << "en_US" << "MMMM d, yyyy";
    QTest::newRow("de_DE") << "de_DE" << "d. MMMM yyyy";
    QTest::newRow("fr_FR, parted by a blank") << "fr_FR" << "d MMMM yyyy";
    QTest::newRow("es_ES, quoted words stay") << "es_ES" << "d 'de' MMMM 'de' yyyy";
    QTest::newRow("ru_RU, a quoted word at the end") << "ru_RU" << "d MMMM yyyy г.";
    QTest::newRow("ar_EG, Arabic comma") << "ar_EG" << "d MMMM yyyy";
    QTest::newRow("C: the Chinese one") << "C" << "yyyy年M月d日";
}

void DateBoxTest::longFormatLosesOnlyTheWeekday()
{
    QFETCH(QString, locale);
    QFETCH(QString, format);
    QCOMPARE(longDateFormatWithoutWeekday(QLocale(locale)), format);
}

void DateBoxTest::shorterFormsFollowTheLongOne_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("formats");
    QTest::newRow("zh_CN") << "zh_CN" << QStringList{"yyyy年M月d日", "yyyy/M/d"};
    QTest::newRow("en_US: short month names, then a four-digit year")
        << "en_US" << QStringList{"MMMM d, yyyy", "MMM d, yyyy", "M/d/yyyy"};
    QTest::newRow("de_DE") << "de_DE" << QStringList{"d. MMMM yyyy", "d. MMM yyyy", "dd.MM.yyyy"};
    QTest::newRow("C") << "C" << QStringList{"yyyy年M月d日", "yyyy/M/d"};
}

void DateBoxTest::shorterFormsFollowTheLongOne()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, formats);
    QCOMPARE(dateBoxFormats(QLocale(locale)), formats);
}

void DateBoxTest::narrowerRoomChoosesAShorterForm()
{
    const QLocale english(QStringLiteral("en_US"));
    const QFontMetrics metrics(defaultGuiFont());
    const QDate first(1900, 1, 1);
    const QDate last(2099, 12, 31);
    const QStringList formats = dateBoxFormats(english);
    QList<int> widths;
    for (const QString& f : formats)
        widths << widestDateWidth(f, english, metrics, first, last);
    QVERIFY2(widths[0] > widths[1] && widths[1] > widths[2], qPrintable(QDebug::toString(widths)));

    QCOMPARE(chooseDateBoxFormat(english, metrics, 1000, first, last), formats[0]);
    QCOMPARE(chooseDateBoxFormat(english, metrics, widths[0], first, last), formats[0]);
    QCOMPARE(chooseDateBoxFormat(english, metrics, widths[0] - 1, first, last), formats[1]);
    QCOMPARE(chooseDateBoxFormat(english, metrics, widths[1] - 1, first, last), formats[2]);
    // Where nothing fits, the narrowest form cuts off the least.
    QCOMPARE(chooseDateBoxFormat(english, metrics, 0, first, last), formats[2]);
}

void DateBoxTest::widestDateBoundsEveryDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("format");
    QTest::newRow("zh_CN") << "zh_CN" << "yyyy年M月d日";
    QTest::newRow("en_US long") << "en_US" << "MMMM d, yyyy";
    QTest::newRow("de_DE short months") << "de_DE" << "d. MMM yyyy";
    QTest::newRow("es_ES") << "es_ES" << "d 'de' MMMM 'de' yyyy";
}

// The bound holds for every day of two centuries, and a real date meets it.
void DateBoxTest::widestDateBoundsEveryDate()
{
    QFETCH(QString, locale);
    QFETCH(QString, format);
    const QLocale l(locale);
    const QFontMetrics metrics(defaultGuiFont());
    const QDate first(1900, 1, 1);
    const QDate last(2099, 12, 31);
    const int bound = widestDateWidth(format, l, metrics, first, last);
    int widest = 0;
    for (QDate d = first; d <= last; d = d.addDays(1))
        widest = qMax(widest, metrics.horizontalAdvance(l.toString(d, format)));
    QVERIFY2(widest <= bound, qPrintable(QStringLiteral("%1 > %2").arg(widest).arg(bound)));
    QVERIFY2(widest >= bound - 1, qPrintable(QStringLiteral("%1 < %2").arg(widest).arg(bound)));
}

void DateBoxTest::boxesShowTheWholeDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("longFormat");
    QTest::newRow("zh_CN") << "zh_CN" << "yyyy年M月d日";
    QTest::newRow("zh_TW") << "zh_TW" << "yyyy年M月d日";
    QTest::newRow("en_US") << "en_US" << "";
    QTest::newRow("de_DE") << "de_DE" << "";
    QTest::newRow("C") << "C" << "yyyy年M月d日";
    // The test runs under each test locale: the desktop's own locale, with
    // the font found under it.
    const QLocale desktop = QLocale::system();
    const bool chinese = desktop.language() == QLocale::Chinese || desktop.language() == QLocale::C;
    QTest::newRow("the desktop's locale") << desktop.name() << (chinese ? "yyyy年M月d日" : "");
}

// Every month's longest day of the box's range fits the box's text area in
// the box's font and reads back as the same date. A longer form of the
// locale is passed over only where some date would not fit it.
void DateBoxTest::boxesShowTheWholeDate()
{
    QFETCH(QString, locale);
    QFETCH(QString, longFormat);
    QLocale::setDefault(QLocale(locale));
    RosterFile file;
    auto w = startMainWindow(file);
    QVERIFY(w);

    for (QDateTimeEdit* box : {w->日期框_开始, w->日期框_结束}) {
        const QLineEdit* edit = box->findChild<QLineEdit*>();
        QVERIFY(edit);
        QCOMPARE(box->font(), defaultGuiFont());
        QCOMPARE(box->size(), QSize(112, 24));
        const QLocale l = box->locale();
        QCOMPARE(l.name(), QLocale(locale).name());
        const QFontMetrics metrics(edit->font());
        const int room = lineEditTextRoom(edit);
        const QString format = box->displayFormat();
        if (!longFormat.isEmpty())
            QCOMPARE(format, longFormat);

        if (!longFormat.isEmpty()) {
            box->setDate(QDate(2027, 1, 1));
            QCOMPARE(edit->text(), QStringLiteral("2027年1月1日"));
        }

        const QStringList forms = dateBoxFormats(l);
        QVERIFY2(forms.contains(format), qPrintable(format));
        const QList<QDate> days = longestDays(box);
        QVERIFY(!days.isEmpty());
        for (const QString& longer : forms.mid(0, forms.indexOf(format)))
            QVERIFY2(firstTooWide(days, longer, l, metrics, room).isValid(), qPrintable(longer));
        const QDate tooWide = firstTooWide(days, format, l, metrics, room);
        QVERIFY2(!tooWide.isValid(), qPrintable(l.toString(tooWide, format)));

        // The box itself, over the two centuries a roster is made for: it
        // shows the locale's text of the date, which reads back the way the
        // box reads what the user types.
        DateBox reader;
        reader.setLocale(l);
        reader.setDisplayFormat(format);
        for (const QDate& day : days) {
            if (day.year() < 1900 || day.year() > 2099)
                continue;
            box->setDate(day);
            const QString shown = edit->text();
            QCOMPARE(shown, l.toString(day, format));
            QVERIFY2(!shown.contains(l.dayName(day.dayOfWeek())), qPrintable(shown));
            reader.setDate(QDate(2000, 6, 15));
            reader.findChild<QLineEdit*>()->setText(shown);
            QCOMPARE(reader.date(), day);
        }
    }
}

void DateBoxTest::boxesStillEditFromTheKeyboard_data()
{
    boxesShowTheWholeDate_data();
}

// Stepping and typing the day, and the calendar drop-down, in every locale.
void DateBoxTest::boxesStillEditFromTheKeyboard()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    RosterFile file;
    auto w = startMainWindow(file);
    QVERIFY(w);
    QDateTimeEdit* box = w->日期框_结束;
    QVERIFY(box->calendarPopup());
    QCOMPARE(box->buttonSymbols(), QAbstractSpinBox::NoButtons);

    box->setFocus();
    box->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->date(), QDate(2016, 3, 4));
    box->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(box, QStringLiteral("15"));
    QCOMPARE(box->date(), QDate(2016, 3, 15));

    // The drop-down calendar still opens on its arrow and takes a choice.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
    QCalendarWidget* calendar = box->calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused && calendar->isAncestorOf(focused));
    QTest::keyClick(focused, Qt::Key_Right);
    QTest::keyClick(focused, Qt::Key_Return);
    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(box->date(), QDate(2016, 3, 16));
}

// Where the line edit draws the character at the index: its text starts
// two pixels into its content rectangle less the text margins (it fits, so
// nothing is scrolled).
int textX(const QLineEdit* edit, int index)
{
    const QRect content = edit->contentsRect().marginsRemoved(edit->textMargins());
    return content.left() + 2 + edit->fontMetrics().horizontalAdvance(edit->text().left(index));
}

void DateBoxTest::clickSelectsThePartTypingReplaces_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("part"); // its text on 25 November 2016
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("zh_CN year") << "zh_CN" << "2016" << "2027" << QDate(2027, 11, 25);
    QTest::newRow("zh_CN month") << "zh_CN" << "11" << "5" << QDate(2016, 5, 25);
    QTest::newRow("zh_CN day") << "zh_CN" << "25" << "9" << QDate(2016, 11, 9);
    QTest::newRow("zh_CN day, two digits") << "zh_CN" << "25" << "17" << QDate(2016, 11, 17);
    QTest::newRow("C month") << "C" << "11" << "12" << QDate(2016, 12, 25);
    QTest::newRow("en_US day") << "en_US" << "25" << "3" << QDate(2016, 11, 3);
    QTest::newRow("en_US year") << "en_US" << "2016" << "1999" << QDate(1999, 11, 25);
}

// A click anywhere on a part, its first or last pixels or its middle,
// selects the whole part, and what is typed then replaces it.
void DateBoxTest::clickSelectsThePartTypingReplaces()
{
    QFETCH(QString, locale);
    QFETCH(QString, part);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QLocale::setDefault(QLocale(locale));
    RosterFile file;
    auto w = startMainWindow(file);
    QVERIFY(w);
    QDateTimeEdit* box = w->日期框_结束;
    QLineEdit* edit = box->findChild<QLineEdit*>();
    const QDate shown(2016, 11, 25);
    for (const auto& [where, x] : {std::pair{"first pixel", 1}, std::pair{"middle", 0}, std::pair{"last pixel", -1}}) {
        box->setDate(shown);
        w->日期框_开始->setFocus(); // the click brings the focus, as a user's does
        const int first = int(edit->text().indexOf(part));
        QVERIFY2(first >= 0, qPrintable(edit->text()));
        const int left = textX(edit, first);
        const int right = textX(edit, first + int(part.size()));
        const int at = x > 0 ? left + 1 : x < 0 ? right - 2 : (left + right) / 2;
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(at, edit->height() / 2));
        QVERIFY2(edit->selectedText() == part, qPrintable(QStringLiteral("%1: \"%2\"").arg(where, edit->selectedText())));
        QTest::keyClicks(box, typed);
        QVERIFY2(box->date() == date, qPrintable(QStringLiteral("%1: %2").arg(where, edit->text())));
    }
}

// A drag across the text selects what it passed, as in any text box.
void DateBoxTest::dragStillSelectsText()
{
    QLocale::setDefault(QLocale(QStringLiteral("zh_CN")));
    RosterFile file;
    auto w = startMainWindow(file);
    QVERIFY(w);
    QDateTimeEdit* box = w->日期框_结束;
    QLineEdit* edit = box->findChild<QLineEdit*>();
    box->setDate(QDate(2016, 11, 25));
    const QPoint from(textX(edit, 0) + 1, edit->height() / 2);
    const QPoint to(textX(edit, 7) - 1, edit->height() / 2); // into the month's second digit
    QTest::mousePress(edit, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, edit->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &move);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, to);
    QVERIFY2(edit->selectedText().startsWith(QStringLiteral("2016年1")), qPrintable(edit->selectedText()));
}

QTEST_MAIN(DateBoxTest)
#include "DateBoxTest.moc"

// A press of 排班 on the real main window: the empty-roster message, the
// filled grid with and without 女性不上夜班, a press whose end date lies
// far before its start or the day before, and a roster that another program
// locks or changes as one of the press's reads begins.

#include "app/MainWindow.h"
#include "schedule/NightShiftRule.h"
#include "schedule/ScheduleGeneration.h"
#include "schedule/SchedulePress.h"
#include "schedule/StoredGenders.h"
#include "tests/schedule/ScheduleFixture.h"
#include "tests/support/MainWindowFixture.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QtTest>

namespace {

using Days = QList<QStringList>; // per day: date, leader, day shift, night shift

// Stored order: leaders 甲, 乙; staff 王芳 (a woman), 李明, 赵丽 (a woman).
const QList<Person> kRoster{{"甲", kLeaderPost, kMan},   {"王芳", kStaffPost, kWoman}, {"乙", kLeaderPost, kWoman},
                            {"李明", kStaffPost, kMan}, {"赵丽", kStaffPost, kWoman}};

} // namespace

class SchedulePressTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyRosterSaysSoAndKeepsTheGrid();
    void pressFillsTheGrid_data();
    void pressFillsTheGrid();
    void ruleRunsOverTheOldRowsWhenTheEndIsFarBack();
    void headingRowOnlyAsksNoGender();
    void unreadableRosterSaysSoAndKeepsTheGrid_data();
    void unreadableRosterSaysSoAndKeepsTheGrid();

private:
    void press(MainWindow& w, QDate from, QDate to);
};

void SchedulePressTest::init()
{
    useTestSeams();
}

void SchedulePressTest::cleanup()
{
    resetTestSeams();
}

void SchedulePressTest::press(MainWindow& w, QDate from, QDate to)
{
    w.findChild<QDateTimeEdit*>("日期框_开始")->setDate(from);
    w.findChild<QDateTimeEdit*>("日期框_结束")->setDate(to);
    QTest::mouseClick(w.findChild<QPushButton*>("按钮_排班"), Qt::LeftButton);
}

void SchedulePressTest::emptyRosterSaysSoAndKeepsTheGrid()
{
    RosterFile file;
    auto w = startMainWindow(file);
    QVERIFY(w);
    const QList<QStringList> before = gridTexts(w->grid());
    ScriptedMessages shown;

    press(*w, QDate(2016, 3, 1), QDate(2016, 3, 3));

    QCOMPARE(shown.shown, (QList<ShownMessage>{{kEmptyRosterMessage, kButtonsOk, kDefaultCaption}}));
    QCOMPARE(gridTexts(w->grid()), before);
}

void SchedulePressTest::pressFillsTheGrid_data()
{
    QTest::addColumn<bool>("womenOffNights");
    QTest::addColumn<Days>("days");
    QTest::addColumn<bool>("gendersAsked");

    // Generated day and night shifts: 王芳/李明, 赵丽/王芳, 李明/赵丽.
    QTest::newRow("女性不上夜班 unticked")
        << false
        << Days{{"2016年2月28日", "甲", "王芳", "李明"},
                {"2016年2月29日", "乙", "赵丽", "王芳"},
                {"2016年3月1日", "甲", "李明", "赵丽"}}
        << false;
    // Day 2's 王芳 takes the day shift of day 3 from 李明, the nearest man.
    // Day 3's 赵丽 finds only women on the day shifts: she stays, once said.
    QTest::newRow("女性不上夜班 ticked")
        << true
        << Days{{"2016年2月28日", "甲", "王芳", "李明"},
                {"2016年2月29日", "乙", "赵丽", "李明"},
                {"2016年3月1日", "甲", "王芳", "赵丽"}}
        << true;
}

void SchedulePressTest::pressFillsTheGrid()
{
    QFETCH(bool, womenOffNights);
    QFETCH(Days, days);
    QFETCH(bool, gendersAsked);
    RosterFile file(kRoster);
    auto w = startMainWindow(file);
    QVERIFY(w);
    w->findChild<QCheckBox*>("选择框1")->setChecked(womenOffNights);
    ScriptedMessages shown;
    StatementCounter lookups(w->数据库连接.handle(), QStringLiteral("性别"));

    press(*w, QDate(2016, 2, 28), QDate(2016, 3, 1));

    QCOMPARE(w->grid().rowCount(), 4);
    QCOMPARE(w->grid().cellText(0, 3), QStringLiteral("夜班"));
    QCOMPARE(dayRowTexts(w->grid()), days);
    QCOMPARE(lookups.count() > 0, gendersAsked);
    QCOMPARE(shown.texts(), womenOffNights ? QList<QString>{kNoManFoundMessage} : QList<QString>{});
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            QCOMPARE(w->grid().cellAlignment(r, c) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// Two or more days back, generation leaves the rows as they were and the
// rule still walks them.
void SchedulePressTest::ruleRunsOverTheOldRowsWhenTheEndIsFarBack()
{
    RosterFile file(kRoster);
    auto w = startMainWindow(file);
    QVERIFY(w);
    auto* box = w->findChild<QCheckBox*>("选择框1");
    box->setChecked(false);
    ScriptedMessages shown;
    press(*w, QDate(2016, 2, 28), QDate(2016, 2, 28)); // 甲, 王芳 / 李明
    w->grid().setCellText(1, 2, QStringLiteral("李明")); // edited by hand:
    w->grid().setCellText(1, 3, QStringLiteral("赵丽")); // a woman on the night

    box->setChecked(true);
    press(*w, QDate(2016, 3, 11), QDate(2016, 3, 1));

    QCOMPARE(dayRowTexts(w->grid()), (Days{{"2016年2月28日", "甲", "赵丽", "李明"}}));
    QVERIFY(shown.shown.isEmpty());
}

void SchedulePressTest::headingRowOnlyAsksNoGender()
{
    RosterFile file(kRoster);
    auto w = startMainWindow(file);
    QVERIFY(w);
    w->findChild<QCheckBox*>("选择框1")->setChecked(true);
    ScriptedMessages shown;
    StatementCounter lookups(w->数据库连接.handle(), QStringLiteral("性别"));

    press(*w, QDate(2016, 3, 1), QDate(2016, 2, 29));

    QCOMPARE(w->grid().rowCount(), 1);
    QCOMPARE(lookups.count(), 0);
    QVERIFY(shown.shown.isEmpty());
}

void SchedulePressTest::unreadableRosterSaysSoAndKeepsTheGrid_data()
{
    QTest::addColumn<QString>("failingRead"); // the read as whose start the other program acts
    QTest::addColumn<bool>("lockHeld");       // it holds the lock beyond the wait, or drops the table
    QTest::addColumn<bool>("womenOffNights");
    QTest::addColumn<QStringList>("begun"); // the statements the press begins

    const QStringList leaders{kLeaderQuery}, staff{kLeaderQuery, kStaffQuery},
        genders{kLeaderQuery, kStaffQuery, kAllGendersQuery};
    QTest::newRow("leaders, lock held elsewhere") << kLeaderQuery << true << false << leaders;
    QTest::newRow("leaders, table dropped elsewhere") << kLeaderQuery << false << true << leaders;
    QTest::newRow("staff, lock held elsewhere") << kStaffQuery << true << true << staff;
    QTest::newRow("staff, table dropped elsewhere") << kStaffQuery << false << false << staff;
    QTest::newRow("genders, lock held elsewhere") << kAllGendersQuery << true << true << genders;
    QTest::newRow("genders, table dropped elsewhere") << kAllGendersQuery << false << true << genders;
}

// The grid holds an earlier schedule with a hand edit; the press reads
// nothing more after the read that fails, says so once, and writes nothing.
void SchedulePressTest::unreadableRosterSaysSoAndKeepsTheGrid()
{
    QFETCH(QString, failingRead);
    QFETCH(bool, lockHeld);
    QFETCH(bool, womenOffNights);
    QFETCH(QStringList, begun);
    RosterFile file(kRoster);
    auto w = startMainWindow(file);
    QVERIFY(w);
    auto* box = w->findChild<QCheckBox*>("选择框1");
    box->setChecked(false);
    ScriptedMessages shown;
    press(*w, QDate(2016, 2, 28), QDate(2016, 3, 1));
    w->grid().setCellText(2, 3, QStringLiteral("李明")); // edited by hand
    box->setChecked(womenOffNights);
    const QList<QStringList> before = gridTexts(w->grid());
    QCOMPARE(before.size(), 4);
    shown.shown.clear();

    std::unique_ptr<HeldLock> lock;
    {
        OnStatementStart elsewhere(w->数据库连接.handle(), failingRead, [&] {
            if (lockHeld)
                lock = std::make_unique<HeldLock>(file);
            else
                file.exec(QStringLiteral("DROP TABLE 值班人员;"));
        });
        press(*w, QDate(2016, 3, 1), QDate(2016, 3, 10));
        QCOMPARE(elsewhere.begun, begun);
    }

    QCOMPARE(shown.shown, (QList<ShownMessage>{{kScheduleReadFailedMessage, kButtonsOk, kDefaultCaption}}));
    QCOMPARE(gridTexts(w->grid()), before);
    QVERIFY(!w->记录集_主.isOpen());
    QVERIFY(!w->记录集_值班人员.isOpen());
    QVERIFY(!w->记录集_临时.isOpen());

    if (lockHeld) { // once the lock is gone, the same press goes through
        lock.reset();
        shown.shown.clear();
        press(*w, QDate(2016, 3, 1), QDate(2016, 3, 10));
        QCOMPARE(w->grid().rowCount(), 11);
        QCOMPARE(w->grid().cellText(10, 0), QStringLiteral("2016年3月10日"));
        QVERIFY(!shown.texts().contains(kScheduleReadFailedMessage));
    }
}

QTEST_MAIN(SchedulePressTest)
#include "SchedulePressTest.moc"

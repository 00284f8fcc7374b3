// Schedule generation from a real roster file into the grid model: the
// rotation of each post in stored order, empty posts, the three end-date
// cases, a leap day, repeated presses, names full of punctuation, and a
// roster that cannot be read.

#include "schedule/ScheduleGeneration.h"
#include "schedule/SchedulePress.h"
#include "tests/schedule/ScheduleFixture.h"

#include <QtTest>

namespace {

using Days = QList<QStringList>; // per day: leader, day shift, night shift

// The post alone sets who takes which turn in these tests, so both helpers give every person the
// same gender.
Person leader(const QString& name) { return {name, kLeaderPost, kMan}; }
Person staff(const QString& name) { return {name, kStaffPost, kMan}; }

} // namespace

// Each test writes its own roster file, opens it and draws up schedules into a fresh grid. Qt Test
// runs a slot named with _data first and then calls its partner once for each row, so the column
// names there must match the QFETCH names.
class ScheduleGenerationTest : public QObject {
    Q_OBJECT

private slots:
    void fillsOneRowPerDay_data();
    void fillsOneRowPerDay();
    void rotationRepeatsByPost_data();
    void rotationRepeatsByPost();
    void endTenDaysBeforeStartKeepsTheGrid();
    void everyPressStartsWithTheFirstPeople();
    void unreadableRosterLeavesTheGrid_data();
    void unreadableRosterLeavesTheGrid();
};

// Dates and names are held apart: the dates are compared with column 0, the names with the three
// columns after it. Both lists need one entry for each day.
void ScheduleGenerationTest::fillsOneRowPerDay_data()
{
    QTest::addColumn<QList<Person>>("people");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<Days>("names");

    // Stored order is the order of adding, posts mixed; other posts are no one's turn.
    const QList<Person> example{leader("A"), staff("P"), {"司机甲", "司机", kMan}, staff("Q"), leader("B"), staff("R")};
    // Each day uses up one leader and two staff members. With P, Q, R the pairs run PQ, RP, QR and
    // then PQ again, so day 4 has the staff of day 1 but leader B. The driver between P and Q
    // takes no turn.
    QTest::newRow("leaders A, B and staff P, Q, R over four days")
        << example << QDate(2016, 1, 1) << QDate(2016, 1, 4)
        << QStringList{"2016年1月1日", "2016年1月2日", "2016年1月3日", "2016年1月4日"}
        << Days{{"A", "P", "Q"}, {"B", "R", "P"}, {"A", "Q", "R"}, {"B", "P", "Q"}};
    QTest::newRow("start equal to end") << example << QDate(2015, 5, 10) << QDate(2015, 5, 10)
                                        << QStringList{"2015年5月10日"} << Days{{"A", "P", "Q"}};
    // This range holds zero days, which still counts as a schedule: the day rows go and the
    // heading row stays. An end further back leaves the grid as it was, see
    // endTenDaysBeforeStartKeepsTheGrid.
    QTest::newRow("end the day before the start")
        << example << QDate(2015, 5, 10) << QDate(2015, 5, 9) << QStringList{} << Days{};
    QTest::newRow("one staff member holds both shifts")
        << QList<Person>{leader("A"), staff("P")} << QDate(2016, 1, 1) << QDate(2016, 1, 3)
        << QStringList{"2016年1月1日", "2016年1月2日", "2016年1月3日"}
        << Days{{"A", "P", "P"}, {"A", "P", "P"}, {"A", "P", "P"}};
    // A post without people gives empty names; the dates and the other post are filled in as
    // usual.
    QTest::newRow("leaders only") << QList<Person>{leader("A"), leader("B")} << QDate(2016, 1, 1)
                                  << QDate(2016, 1, 3)
                                  << QStringList{"2016年1月1日", "2016年1月2日", "2016年1月3日"}
                                  << Days{{"A", "", ""}, {"B", "", ""}, {"A", "", ""}};
    QTest::newRow("staff only") << QList<Person>{staff("P"), staff("Q"), staff("R")} << QDate(2016, 1, 1)
                                << QDate(2016, 1, 2) << QStringList{"2016年1月1日", "2016年1月2日"}
                                << Days{{"", "P", "Q"}, {"", "R", "P"}};
    QTest::newRow("over a leap day") << example << QDate(2016, 2, 28) << QDate(2016, 3, 1)
                                     << QStringList{"2016年2月28日", "2016年2月29日", "2016年3月1日"}
                                     << Days{{"A", "P", "Q"}, {"B", "R", "P"}, {"A", "Q", "R"}};
    // The rotation runs on across the year: 1 January is the second day of the range and gets B,
    // R, P, not the first people again.
    QTest::newRow("over the new year") << example << QDate(2015, 12, 31) << QDate(2016, 1, 1)
                                       << QStringList{"2015年12月31日", "2016年1月1日"}
                                       << Days{{"A", "P", "Q"}, {"B", "R", "P"}};

    // These names hold characters that mean something in SQL, in LIKE patterns or in format
    // strings, and must reach the grid unchanged. Two leaders and four staff members make a cycle
    // of two days, so day 3 repeats day 1.
    const QString quote = QStringLiteral("O'Brien"), percent = QStringLiteral("100%"),
                  backslash = QStringLiteral("a\\b"), injection = QStringLiteral("x' or '1'='1"),
                  underscore = QStringLiteral("_"), doubleQuote = QStringLiteral("\"双\"");
    QTest::newRow("names with quotes, percent signs and backslashes")
        << QList<Person>{leader(quote), staff(percent), staff(backslash), leader(injection), staff(underscore),
                         staff(doubleQuote)}
        << QDate(2016, 1, 1) << QDate(2016, 1, 3)
        << QStringList{"2016年1月1日", "2016年1月2日", "2016年1月3日"}
        << Days{{quote, percent, backslash}, {injection, underscore, doubleQuote}, {quote, percent, backslash}};
}

// The press must report success for every row of the table, the range of zero days included.
void ScheduleGenerationTest::fillsOneRowPerDay()
{
    QFETCH(QList<Person>, people);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QStringList, dates);
    QFETCH(Days, names);
    RosterFile file(people);
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    LaidOutGrid g;

    QVERIFY(drawUpSchedule(g.grid, roster.mainSet, roster.staffSet, nullptr, start, end));

    // The heading is row 0 of the grid, hence one row more than there are days.
    QCOMPARE(g.grid.rowCount(), int(dates.size()) + 1);
    QCOMPARE(g.grid.cellText(0, 0), QStringLiteral("日期"));
    QCOMPARE(dayColumnTexts(g.grid, 0), dates);
    QCOMPARE(dayRowTexts(g.grid, 1), names);
    // Both record sets belong to the test, and the press has to leave them closed once it has read
    // the names.
    QVERIFY(!roster.mainSet.isOpen());
    QVERIFY(!roster.staffSet.isOpen());
}

// Each row runs longer than its full cycle, so the return to the first people is tested too. Staff
// pairs repeat after b days for odd b and b/2 for even b: 4 leaders and 7 staff members repeat
// after 28 days, and 30 are drawn up; 3 and 4 repeat after 6, and 10 are drawn up.
void ScheduleGenerationTest::rotationRepeatsByPost_data()
{
    QTest::addColumn<int>("leaders");
    QTest::addColumn<int>("staffMembers");
    QTest::addColumn<int>("days");
    QTest::newRow("1 leader, 1 staff member") << 1 << 1 << 5;
    QTest::newRow("2 leaders, 3 staff members") << 2 << 3 << 9;
    QTest::newRow("3 leaders, 4 staff members") << 3 << 4 << 10;
    QTest::newRow("5 leaders, 2 staff members") << 5 << 2 << 12;
    QTest::newRow("4 leaders, 7 staff members") << 4 << 7 << 30;
}

// Day d: leader L((d-1) mod a), day shift S((2d-2) mod b), night shift
// S((2d-1) mod b), counted in stored order. The names run backwards, so
// that no order by name could pass for the stored one.
void ScheduleGenerationTest::rotationRepeatsByPost()
{
    QFETCH(int, leaders);
    QFETCH(int, staffMembers);
    QFETCH(int, days);
    // The argument is the place in stored order: with 3 leaders, places 0, 1, 2 are L2, L1, L0.
    const auto leaderName = [&](int i) { return QStringLiteral("L%1").arg(leaders - 1 - i); };
    const auto staffName = [&](int i) { return QStringLiteral("S%1").arg(staffMembers - 1 - i); };
    QList<Person> people;
    // The two posts alternate in the file until the shorter one runs out, so each rotation has to
    // pick its people from between those of the other post.
    for (int i = 0; i < qMax(leaders, staffMembers); ++i) {
        if (i < staffMembers)
            people << staff(staffName(i));
        if (i < leaders)
            people << leader(leaderName(i));
    }
    RosterFile file(people);
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    LaidOutGrid g;

    // The end date is itself a day of the schedule, so 9 days from 1 January end on 9 January,
    // which is 8 days later.
    drawUpSchedule(g.grid, roster.mainSet, roster.staffSet, nullptr, QDate(2016, 1, 1), QDate(2016, 1, 1).addDays(days - 1));

    Days expected;
    // For 2 leaders and 3 staff members, day 2 takes leader place 1, day shift place 2 and night
    // shift place 3 mod 3 = 0, which is L0, S0, S2.
    for (int d = 1; d <= days; ++d)
        expected << QStringList{leaderName((d - 1) % leaders), staffName((2 * d - 2) % staffMembers),
                                staffName((2 * d - 1) % staffMembers)};
    QCOMPARE(dayRowTexts(g.grid, 1), expected);
}

// An end this far before the start would make a negative number of days. The grid then keeps its
// rows and texts, unlike the case of an end one day before the start, which clears the day rows.
void ScheduleGenerationTest::endTenDaysBeforeStartKeepsTheGrid()
{
    RosterFile file({leader("A"), staff("P"), staff("Q")});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    LaidOutGrid g;
    drawUpSchedule(g.grid, roster.mainSet, roster.staffSet, nullptr, QDate(2016, 1, 1), QDate(2016, 1, 3));
    // The edit sits in the night shift of 2 January. It shows that the old cells are really kept,
    // since drawing up the same days again would put a name from the roster there.
    g.grid.setCellText(2, 3, QStringLiteral("edited by hand"));
    const QList<QStringList> before = gridTexts(g.grid);

    drawUpSchedule(g.grid, roster.mainSet, roster.staffSet, nullptr, QDate(2016, 3, 11), QDate(2016, 3, 1));

    QCOMPARE(gridTexts(g.grid), before);
}

// Five days use five leader turns and ten staff turns. A rotation carried over would begin the
// next press with leader B and staff member Q, so the equal grids show that each press starts
// afresh.
void ScheduleGenerationTest::everyPressStartsWithTheFirstPeople()
{
    RosterFile file({leader("A"), leader("B"), staff("P"), staff("Q"), staff("R")});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    LaidOutGrid g;
    drawUpSchedule(g.grid, roster.mainSet, roster.staffSet, nullptr, QDate(2016, 1, 1), QDate(2016, 1, 5));
    const QList<QStringList> first = gridTexts(g.grid);

    drawUpSchedule(g.grid, roster.mainSet, roster.staffSet, nullptr, QDate(2016, 1, 1), QDate(2016, 1, 5));
    QCOMPARE(gridTexts(g.grid), first);

    // A shorter range also has to drop the rows left from the five days before, as the comparison
    // expects exactly two.
    drawUpSchedule(g.grid, roster.mainSet, roster.staffSet, nullptr, QDate(2016, 2, 1), QDate(2016, 2, 2));
    QCOMPARE(dayRowTexts(g.grid, 1), (Days{{"A", "P", "Q"}, {"B", "R", "P"}}));
}

// The three rows fail in different ways: the file is locked, the table is gone, or the table is
// there with a name in it but has no 职务 column to choose by.
void ScheduleGenerationTest::unreadableRosterLeavesTheGrid_data()
{
    QTest::addColumn<QString>("elsewhere"); // SQL run on the file by another program
    QTest::addColumn<bool>("lockHeld");     // another program holding the lock beyond the wait

    QTest::newRow("a lock held elsewhere beyond the wait") << QString() << true;
    QTest::newRow("the table dropped elsewhere") << QStringLiteral("DROP TABLE 值班人员;") << false;
    QTest::newRow("the table made anew without the post column")
        << QStringLiteral("DROP TABLE 值班人员; CREATE TABLE 值班人员 (姓名 TEXT, 性别 TEXT);"
                          "INSERT INTO 值班人员 VALUES ('A', '男');")
        << false;
}

// Once the leaders cannot be read, nothing is written: not the dates, not
// empty names, and the staff are not asked for at all. Nothing is said;
// the caller decides what the user sees.
void ScheduleGenerationTest::unreadableRosterLeavesTheGrid()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, lockHeld);
    RosterFile file({leader("A"), staff("P"), staff("Q")});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    LaidOutGrid g;
    // This first press must succeed: it fills the grid that the failing press could damage, and
    // the connection has then read the table before the file changes under it.
    QVERIFY(drawUpSchedule(g.grid, roster.mainSet, roster.staffSet, nullptr, QDate(2016, 1, 1), QDate(2016, 1, 3)));
    g.grid.setCellText(2, 3, QStringLiteral("edited by hand"));
    const QList<QStringList> before = gridTexts(g.grid);
    if (!elsewhere.isEmpty())
        file.exec(elsewhere);
    // Declared out here so that the lock, once taken, lasts through the press below and goes when
    // the test ends.
    std::unique_ptr<HeldLock> lock;
    if (lockHeld)
        lock = std::make_unique<HeldLock>(file);
    ScriptedMessages messages;
    // Set up after the first press, so that its staff query is not counted. Being declared after
    // the roster, the counter also takes its trace off the connection before the roster goes.
    StatementCounter staffQueries(roster.store.handle(), QStringLiteral("职务='值班人员'"));

    // Ten days in another month, against the three in the grid, so that a changed row count or a
    // single written date would show in the comparison.
    QVERIFY(!drawUpSchedule(g.grid, roster.mainSet, roster.staffSet, nullptr, QDate(2016, 2, 1), QDate(2016, 2, 10)));

    QCOMPARE(gridTexts(g.grid), before);
    QCOMPARE(staffQueries.count(), 0);
    // A failed read must close the record sets just as a good one does.
    QVERIFY(!roster.mainSet.isOpen());
    QVERIFY(!roster.staffSet.isOpen());
    QVERIFY(messages.shown.isEmpty());
}

QTEST_MAIN(ScheduleGenerationTest)
#include "ScheduleGenerationTest.moc"

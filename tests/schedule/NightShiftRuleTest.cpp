// The night-shift rule on the grid model, with genders from a real roster
// file: the search for the nearest man, its wrap after the last day, the
// exact gender test and the message for a day without any man.

#include "schedule/NightShiftRule.h"
#include "schedule/StoredGenders.h"
#include "tests/schedule/ScheduleFixture.h"

#include <QtTest>

namespace {

Person woman(const QString& name) { return {name, kStaffPost, kWoman}; }
Person man(const QString& name) { return {name, kStaffPost, kMan}; }

// Day rows with the given shifts; dates and leaders are there to show that
// the rule leaves them alone.
void fillShifts(ScheduleGrid& grid, const QStringList& dayShifts, const QStringList& nightShifts)
{
    grid.setRowCount(int(dayShifts.size()) + 1);
    for (int d = 1; d <= dayShifts.size(); ++d) {
        grid.setCellText(d, 0, QStringLiteral("date %1").arg(d));
        grid.setCellText(d, 1, QStringLiteral("leader %1").arg(d));
        grid.setCellText(d, 2, dayShifts[d - 1]);
        grid.setCellText(d, 3, nightShifts[d - 1]);
    }
}

} // namespace

class NightShiftRuleTest : public QObject {
    Q_OBJECT

private slots:
    void movesWomenToTheNearestMan_data();
    void movesWomenToTheNearestMan();
    void headingRowOnlyAsksNothing();
    void gendersThatCannotBeReadAreReported_data();
    void gendersThatCannotBeReadAreReported();
};

void NightShiftRuleTest::movesWomenToTheNearestMan_data()
{
    QTest::addColumn<QList<Person>>("people");
    QTest::addColumn<QStringList>("dayShifts");
    QTest::addColumn<QStringList>("nightShifts");
    QTest::addColumn<QStringList>("dayShiftsAfter");
    QTest::addColumn<QStringList>("nightShiftsAfter");
    QTest::addColumn<int>("messages");

    const QList<Person> people{woman("W"), woman("W1"), woman("W2"), woman("W'"), woman("W''"),
                               man("M"), man("M'"), man("M1"), man("M2")};

    QTest::newRow("a man on the same day changes shifts with her")
        << people << QStringList{"M"} << QStringList{"W"} << QStringList{"W"} << QStringList{"M"} << 0;
    QTest::newRow("two women on one day")
        << people << QStringList{"W1"} << QStringList{"W2"} << QStringList{"W1"} << QStringList{"W2"} << 1;
    QTest::newRow("one woman holds both shifts")
        << people << QStringList{"W"} << QStringList{"W"} << QStringList{"W"} << QStringList{"W"} << 1;
    QTest::newRow("three days, the last search wraps and fails")
        << people << QStringList{"W'", "W''", "M'"} << QStringList{"W", "M", "W"}
        << QStringList{"W'", "W''", "W"} << QStringList{"M'", "M", "W"} << 1;
    QTest::newRow("the nearest later man before an earlier one")
        << people << QStringList{"M1", "W'", "M2"} << QStringList{"M", "W", "M"}
        << QStringList{"M1", "W'", "W"} << QStringList{"M", "M2", "M"} << 0;
    QTest::newRow("after the last day the search goes on from day 1")
        << people << QStringList{"M1", "W'"} << QStringList{"M", "W"} << QStringList{"W", "W'"}
        << QStringList{"M", "M1"} << 0;
    QTest::newRow("an exchange already made is seen")
        << people << QStringList{"W'", "M'"} << QStringList{"W1", "W2"} << QStringList{"W'", "W1"}
        << QStringList{"M'", "W2"} << 1;
    QTest::newRow("women only: one message a day")
        << people << QStringList{"W'", "W''", "W"} << QStringList{"W1", "W2", "W"}
        << QStringList{"W'", "W''", "W"} << QStringList{"W1", "W2", "W"} << 3;
    QTest::newRow("an empty day shift counts as a man")
        << people << QStringList{""} << QStringList{"W"} << QStringList{"W"} << QStringList{""} << 0;
    QTest::newRow("an empty day shift is a man even beside a nameless woman")
        << QList<Person>{{QString(), kStaffPost, kWoman}, woman("W")} << QStringList{""} << QStringList{"W"}
        << QStringList{"W"} << QStringList{""} << 0;
    QTest::newRow("a name not in the store counts as a man")
        << people << QStringList{"无名氏"} << QStringList{"W"} << QStringList{"W"} << QStringList{"无名氏"} << 0;

    const QList<Person> blank{{"林", kStaffPost, QStringLiteral("女 ")}, woman("W"), man("M")};
    QTest::newRow("女 with a trailing blank is a man, on the night")
        << blank << QStringList{"W"} << QStringList{"林"} << QStringList{"W"} << QStringList{"林"} << 0;
    QTest::newRow("女 with a trailing blank is a man, on the day")
        << blank << QStringList{"林"} << QStringList{"W"} << QStringList{"W"} << QStringList{"林"} << 0;
    const QList<Person> noGender{{"周", kStaffPost, QString()}, woman("W")};
    QTest::newRow("no stored gender is a man")
        << noGender << QStringList{"周"} << QStringList{"W"} << QStringList{"W"} << QStringList{"周"} << 0;

    QTest::newRow("a shared name: the first row, a man, decides")
        << QList<Person>{man("张三"), woman("张三"), man("M")} << QStringList{"M"} << QStringList{"张三"}
        << QStringList{"M"} << QStringList{"张三"} << 0;
    QTest::newRow("a shared name: the first row, a woman, decides")
        << QList<Person>{woman("张三"), man("张三"), man("M")} << QStringList{"M"} << QStringList{"张三"}
        << QStringList{"张三"} << QStringList{"M"} << 0;

    // Spliced into SQL, or matched with LIKE, these would find other rows.
    const QList<Person> punctuation{woman("O'Neil"), woman("50%"), woman("a\\b"), woman("_"),
                                    man("x' or '1'='1"), man("5"), man("ab"), man("%")};
    QTest::newRow("names with quotes, percent signs and backslashes")
        << punctuation << QStringList{"50%", "_", "a\\b", "%"} << QStringList{"O'Neil", "5", "ab", "_"}
        << QStringList{"50%", "_", "a\\b", "O'Neil"} << QStringList{"%", "5", "ab", "_"} << 1;
}

void NightShiftRuleTest::movesWomenToTheNearestMan()
{
    QFETCH(QList<Person>, people);
    QFETCH(QStringList, dayShifts);
    QFETCH(QStringList, nightShifts);
    QFETCH(QStringList, dayShiftsAfter);
    QFETCH(QStringList, nightShiftsAfter);
    QFETCH(int, messages);
    RosterFile file(people);
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    LaidOutGrid g;
    fillShifts(g.grid, dayShifts, nightShifts);
    const QStringList dates = dayColumnTexts(g.grid, 0), leaders = dayColumnTexts(g.grid, 1);
    ScriptedMessages shown;

    StoredGenders genders(roster.scratchSet);
    applyNightShiftRule(g.grid, genders);

    QCOMPARE(dayColumnTexts(g.grid, 2), dayShiftsAfter);
    QCOMPARE(dayColumnTexts(g.grid, 3), nightShiftsAfter);
    QCOMPARE(dayColumnTexts(g.grid, 0), dates);
    QCOMPARE(dayColumnTexts(g.grid, 1), leaders);
    QCOMPARE(shown.shown.size(), messages);
    for (const ShownMessage& m : std::as_const(shown.shown))
        QCOMPARE(m, (ShownMessage{kNoManFoundMessage, kButtonsOk, kDefaultCaption}));
}

void NightShiftRuleTest::headingRowOnlyAsksNothing()
{
    RosterFile file({woman("W"), man("M")});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    LaidOutGrid g;
    g.grid.setRowCount(1);
    ScriptedMessages shown;
    StatementCounter lookups(roster.store.handle(), QStringLiteral("性别"));

    StoredGenders genders(roster.scratchSet);
    applyNightShiftRule(g.grid, genders);

    QCOMPARE(g.grid.rowCount(), 1);
    QCOMPARE(lookups.count(), 0);
    QVERIFY(shown.shown.isEmpty());
}

void NightShiftRuleTest::gendersThatCannotBeReadAreReported_data()
{
    QTest::addColumn<QString>("elsewhere"); // SQL run on the file by another program
    QTest::addColumn<bool>("lockHeld");     // another program holding the lock beyond the wait
    QTest::addColumn<bool>("read");

    QTest::newRow("a readable roster") << QString() << false << true;
    QTest::newRow("a lock held elsewhere beyond the wait") << QString() << true << false;
    QTest::newRow("the table dropped elsewhere") << QStringLiteral("DROP TABLE 值班人员;") << false << false;
    QTest::newRow("the table made anew without 性别")
        << QStringLiteral("DROP TABLE 值班人员; CREATE TABLE 值班人员 (姓名 TEXT, 职务 TEXT);"
                          "INSERT INTO 值班人员 VALUES ('W', '值班人员');")
        << false << false;
}

// The genders are read ahead in one go; a read that fails says so, and
// leaves nothing that could pass for a gender.
void NightShiftRuleTest::gendersThatCannotBeReadAreReported()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, lockHeld);
    QFETCH(bool, read);
    RosterFile file({woman("W"), man("M")});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    QVERIFY(roster.scratchSet.openQuery(kAllGendersQuery)); // the connection has read the table before
    if (!elsewhere.isEmpty())
        file.exec(elsewhere);
    std::unique_ptr<HeldLock> lock;
    if (lockHeld)
        lock = std::make_unique<HeldLock>(file);
    StatementCounter lookups(roster.store.handle(), QStringLiteral("性别"));

    StoredGenders genders(roster.scratchSet);
    QCOMPARE(genders.readGenders(), read);

    QCOMPARE(genders.genderOf(QStringLiteral("W")), read ? kWoman : QString());
    QCOMPARE(genders.genderOf(QStringLiteral("M")), read ? kMan : QString());
    QCOMPARE(lookups.count(), 1); // begun once, and never again by a look-up
    QVERIFY(!roster.scratchSet.isOpen());
}

QTEST_MAIN(NightShiftRuleTest)
#include "NightShiftRuleTest.moc"

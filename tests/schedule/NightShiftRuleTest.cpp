// The night-shift rule on the grid model, with genders from a real roster
// file: the search for the nearest man, its wrap after the last day, the
// exact gender test and the message for a day without any man.

#include "schedule/NightShiftRule.h"
#include "schedule/StoredGenders.h"
#include "tests/schedule/ScheduleFixture.h"

#include <QHash>
#include <QRandomGenerator>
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

// Genders held in a table, the first person of a name deciding.
class TableGenders : public GenderLookup {
public:
    explicit TableGenders(QHash<QString, QString> genders)
        : genders_(std::move(genders))
    {
    }
    bool readGenders() override { return true; }
    QString genderOf(const QString& name) override { return genders_.value(name); }

private:
    QHash<QString, QString> genders_;
};

// Both shift columns, one after the other.
QStringList shifts(const QStringList& days, const QStringList& nights) { return days + nights; }

struct PlainOutcome {
    QStringList days, nights;
    QList<QStringList> atMessages; // both shift columns as each message shows
};

// The rule done the obvious way: for each day in order, a woman on the
// night looks at every day shift from her own day on, wrapping round to
// day 1, and changes places with the first man she meets.
PlainOutcome plainRule(QStringList days, QStringList nights, GenderLookup& genders, int tickedAt)
{
    const auto woman = [&](const QString& name) { return genders.genderOf(name) == kWoman; };
    PlainOutcome out;
    const int n = int(days.size());
    bool telling = true;
    for (int j = 0; j < n; ++j) {
        if (!woman(nights[j]))
            continue;
        int found = -1;
        for (int step = 0; step < n && found < 0; ++step)
            if (!woman(days[(j + step) % n]))
                found = (j + step) % n;
        if (found >= 0) {
            std::swap(days[found], nights[j]);
            continue;
        }
        if (telling) {
            out.atMessages << shifts(days, nights);
            telling = int(out.atMessages.size()) != tickedAt;
        }
    }
    out.days = days;
    out.nights = nights;
    return out;
}

} // namespace

class NightShiftRuleTest : public QObject {
    Q_OBJECT

private slots:
    void movesWomenToTheNearestMan_data();
    void movesWomenToTheNearestMan();
    void headingRowOnlyAsksNothing();
    void matchesThePlainSearchOnRandomGrids();
    void tickingTheCheckBoxEndsTheMessagesOfThePress_data();
    void tickingTheCheckBoxEndsTheMessagesOfThePress();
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
        QCOMPARE(m, (ShownMessage{kNoManFoundMessage, kButtonsOk, kDefaultCaption, kNoMoreNoManNotices}));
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

// Seeded grids of up to 60 days and a few long ones, from a pool of women,
// men, names not in the store, a gender "女 " and empty cells, some with
// stretches of women only and some with women only: the same grid, the same
// messages at the same points of the pass as the plain search. A failed
// search leaves no man on any day shift, so every later woman's search fails
// as well: the grid at the first message and the count place them all.
void NightShiftRuleTest::matchesThePlainSearchOnRandomGrids()
{
    const QStringList women{"W0", "W1", "W2", "W3", "W4", "W5"};
    const QStringList others{"M0", "M1", "M2", "U0", "U1", "B", ""}; // U: not stored; B: "女 "
    QHash<QString, QString> stored;
    for (const QString& w : women)
        stored.insert(w, kWoman);
    stored.insert("M0", kMan);
    stored.insert("M1", kMan);
    stored.insert("M2", QString());
    stored.insert("B", QStringLiteral("女 "));
    TableGenders genders(stored);

    QRandomGenerator random(19);
    int withMessages = 0, withExchanges = 0;
    for (int round = 0; round < 600; ++round) {
        const int n = round < 590 ? 1 + int(random.bounded(60)) : 1500 + int(random.bounded(1500));
        const int womenPercent = int(random.bounded(5)) * 25; // 0, 25, 50, 75 or 100
        const int stretchFrom = int(random.bounded(n)), stretchTo = stretchFrom + int(random.bounded(n / 2 + 1));
        QStringList days, nights;
        const auto draw = [&](int d) {
            const bool woman = (d >= stretchFrom && d <= stretchTo) || int(random.bounded(100)) < womenPercent;
            return woman ? women[random.bounded(int(women.size()))] : others[random.bounded(int(others.size()))];
        };
        for (int d = 0; d < n; ++d) {
            days << draw(d);
            nights << draw(d);
        }
        const int tickedAt = int(random.bounded(4)); // 0: never ticked
        const PlainOutcome expected = plainRule(days, nights, genders, tickedAt);

        LaidOutGrid g;
        fillShifts(g.grid, days, nights);
        QList<QStringList> atMessages;
        MessageBoxHook::setResponder([&](const ShownMessage& m) {
            atMessages << shifts(dayColumnTexts(g.grid, 2), dayColumnTexts(g.grid, 3));
            const bool tick = int(atMessages.size()) == tickedAt && m.checkBox == kNoMoreNoManNotices;
            return tick ? kResultOk | kCheckBoxTicked : int(kResultOk);
        });
        applyNightShiftRule(g.grid, genders);
        MessageBoxHook::clear();

        const QByteArray where = QByteArray("round ") + QByteArray::number(round);
        QVERIFY2(dayColumnTexts(g.grid, 2) == expected.days, where);
        QVERIFY2(dayColumnTexts(g.grid, 3) == expected.nights, where);
        QVERIFY2(atMessages == expected.atMessages, where);
        withMessages += !atMessages.isEmpty();
        withExchanges += expected.nights != nights;
    }
    // The seed gives both kinds, many times.
    QVERIFY(withMessages > 100);
    QVERIFY(withExchanges > 100);
}

void NightShiftRuleTest::tickingTheCheckBoxEndsTheMessagesOfThePress_data()
{
    QTest::addColumn<QStringList>("dayShifts");
    QTest::addColumn<QStringList>("nightShifts");
    QTest::addColumn<int>("tickedAt"); // the box whose check box is ticked, counted from 1; 0 for none
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("untickedMessages"); // of the same press never ticked

    // Women only, a year and more of days: one box a day unless ticked.
    QStringList women, otherWomen;
    for (int d = 1; d <= 400; ++d) {
        women << QStringLiteral("W%1").arg(d % 7);
        otherWomen << QStringLiteral("W%1").arg((d + 3) % 7);
    }
    QTest::newRow("never ticked") << women << otherWomen << 0 << 400 << 400;
    QTest::newRow("ticked at the first box") << women << otherWomen << 1 << 1 << 400;
    QTest::newRow("ticked at the third box") << women << otherWomen << 3 << 3 << 400;
    // The one man gives up his day shift for day 1, and no man is left for
    // the days after it.
    QStringList oneMan = women;
    oneMan[0] = QStringLiteral("M");
    QTest::newRow("an exchange first, then ticked at the first box") << oneMan << otherWomen << 1 << 1 << 399;
    QTest::newRow("an exchange first, never ticked") << oneMan << otherWomen << 0 << 399 << 399;
}

// Ticked, the rest of the press is quiet and ends with the very grid an
// unticked press leaves; the next press tells again.
void NightShiftRuleTest::tickingTheCheckBoxEndsTheMessagesOfThePress()
{
    QFETCH(QStringList, dayShifts);
    QFETCH(QStringList, nightShifts);
    QFETCH(int, tickedAt);
    QFETCH(int, messages);
    QFETCH(int, untickedMessages);
    QList<Person> people{man("M")};
    for (int w = 0; w < 7; ++w)
        people << woman(QStringLiteral("W%1").arg(w));
    RosterFile file(people);
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    StoredGenders genders(roster.scratchSet);

    LaidOutGrid untold;
    fillShifts(untold.grid, dayShifts, nightShifts);
    {
        ScriptedMessages okOnly;
        applyNightShiftRule(untold.grid, genders);
    }

    LaidOutGrid g;
    fillShifts(g.grid, dayShifts, nightShifts);
    ScriptedMessages shown;
    QList<int> answers;
    for (int box = 1; box <= tickedAt; ++box)
        answers << (box == tickedAt ? kResultOk | kCheckBoxTicked : int(kResultOk));
    shown.answer(answers);
    applyNightShiftRule(g.grid, genders);

    QCOMPARE(shown.shown.size(), messages);
    for (int c = 0; c < 4; ++c)
        QCOMPARE(dayColumnTexts(g.grid, c), dayColumnTexts(untold.grid, c));

    // The check box belongs to one press: the next tells again.
    fillShifts(g.grid, dayShifts, nightShifts);
    shown.shown.clear();
    applyNightShiftRule(g.grid, genders);
    QCOMPARE(shown.shown.size(), untickedMessages);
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

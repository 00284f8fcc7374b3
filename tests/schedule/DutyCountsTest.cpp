// The duty counts over grids as generation, the night-shift rule and the
// user's hand edits leave them: who is counted, in which order, for what.

#include "schedule/DutyCounts.h"
#include "schedule/GenderLookup.h"
#include "schedule/NightShiftRule.h"
#include "tests/schedule/ScheduleFixture.h"

#include <QSet>
#include <QtTest>

namespace {

// Genders for the rule: the names given are women, everyone else a man.
class Women : public GenderLookup {
public:
    explicit Women(const QStringList& names)
        : women_(names.begin(), names.end())
    {
    }
    // There is nothing to load, since the names came with the constructor, so reading succeeds and
    // the rule can go on to ask for genders.
    bool readGenders() override { return true; }
    QString genderOf(const QString& name) override { return women_.contains(name) ? kWoman : kMan; }

private:
    QSet<QString> women_;
};

// Day rows given as "date|leader|day shift|night shift".
void fill(ScheduleGrid& grid, const QStringList& days)
{
    // Row 0 stays the heading row, so day d sits in row d and an empty list still leaves one row.
    grid.setRowCount(int(days.size()) + 1);
    for (int d = 1; d <= days.size(); ++d) {
        // The split keeps empty parts and blanks, so "2016年2月27日|||" gives a date and three empty
        // names, and "甲 " keeps its trailing blank. A text with fewer parts gets empty cells
        // through value().
        const QStringList cells = days[d - 1].split(u'|');
        for (int c = 0; c < 4; ++c)
            grid.setCellText(d, c, cells.value(c));
    }
}

// A count as "name|leader|day|night|weekend|total".
QStringList texts(const QList<DutyCount>& people)
{
    // One text per person lets a single comparison check names, numbers and row order. The weekend
    // figure is a share of the duties already counted, not an addition to the total.
    QStringList rows;
    for (const DutyCount& p : people)
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(p.name)
                    .arg(p.leader)
                    .arg(p.dayShift)
                    .arg(p.nightShift)
                    .arg(p.weekend)
                    .arg(p.total());
    return rows;
}

} // namespace

// Qt Test runs the slot once for each row of the _data function of the same name.
class DutyCountsTest : public QObject {
    Q_OBJECT

private slots:
    void countsTheGridAsItStands_data();
    void countsTheGridAsItStands();
};

void DutyCountsTest::countsTheGridAsItStands_data()
{
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QStringList>("women"); // when given, the night-shift rule runs first
    QTest::addColumn<QStringList>("roster");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<QString>("summary");

    // 2016年2月26日 is a Friday.
    QTest::newRow("rotation, rows in the roster list's order")
        << QStringList{"2016年2月26日|领导甲|甲|乙", "2016年2月27日|领导乙|丙|甲", "2016年2月28日|领导甲|乙|丙",
                       "2016年2月29日|领导乙|甲|乙", "2016年3月1日|领导甲|丙|甲", "2016年3月2日|领导乙|乙|丙",
                       "2016年3月3日|领导甲|甲|乙"}
        << QStringList{} << QStringList{"领导乙", "领导甲", "丙", "乙", "甲"}
        << QStringList{"领导乙|3|0|0|1|3", "领导甲|4|0|0|1|4", "丙|0|2|2|2|4", "乙|0|2|3|1|5", "甲|0|3|2|1|5"}
        << "2016年2月26日至2016年3月3日　7 天";

    // The rule moves 丁 from the nights to the next day's day shift, and the
    // men from their day shifts to the nights.
    QTest::newRow("after the night-shift rule's exchanges")
        << QStringList{"2016年2月26日|领导|乙|丁", "2016年2月27日|领导|甲|丙", "2016年2月28日|领导|乙|丁",
                       "2016年2月29日|领导|甲|丙"}
        << QStringList{"乙", "丁"} << QStringList{"领导", "甲", "乙", "丙", "丁"}
        << QStringList{"领导|4|0|0|2|4", "甲|0|0|2|1|2", "乙|0|2|0|1|2", "丙|0|0|2|1|2", "丁|0|2|0|1|2"}
        << "2016年2月26日至2016年2月29日　4 天";

    // 乙 and 不在表中 are listed but have no duty, so they get no row. The unlisted names follow 甲 as
    // met row by row, leader first, then day, then night: 王五, 赵六, 钱七.
    QTest::newRow("names edited in by hand follow in order of first appearance")
        << QStringList{"2016年2月26日|甲|王五|赵六", "2016年2月27日|赵六|甲|钱七"} << QStringList{}
        << QStringList{"乙", "甲", "不在表中"}
        << QStringList{"甲|1|1|0|1|2", "王五|0|1|0|0|1", "赵六|1|0|1|1|2", "钱七|0|0|1|1|1"}
        << "2016年2月26日至2016年2月27日　2 天";

    // The 27th has nobody on duty but still counts as a day, hence 3 天.
    QTest::newRow("empty cells and an empty listed name count for nobody")
        << QStringList{"2016年2月26日||甲|", "2016年2月27日|||", "2016年2月28日|甲||"} << QStringList{}
        << QStringList{"", "甲"} << QStringList{"甲|1|1|0|1|2"} << "2016年2月26日至2016年2月28日　3 天";

    // Names are matched exactly, without trimming: "甲 ", " 甲" and the one with a full-width blank
    // are three people besides 甲.
    QTest::newRow("a blank makes another name")
        << QStringList{"2016年2月27日|甲|甲 | 甲", "2016年2月29日|甲 |　甲|甲"} << QStringList{}
        << QStringList{"甲"} << QStringList{"甲|1|0|1|1|2", "甲 |1|1|0|1|2", " 甲|0|0|1|1|1", "　甲|0|1|0|0|1"}
        << "2016年2月27日至2016年2月29日　2 天";

    // Only the 27th and 28th fall on a weekend, with three duties each: 2 × 3 = 6 of the 24.
    QTest::newRow("weekend duties over eight days, each duty counted")
        << QStringList{"2016年2月26日|甲|甲|甲", "2016年2月27日|甲|甲|甲", "2016年2月28日|甲|甲|甲",
                       "2016年2月29日|甲|甲|甲", "2016年3月1日|甲|甲|甲", "2016年3月2日|甲|甲|甲",
                       "2016年3月3日|甲|甲|甲", "2016年3月4日|甲|甲|甲"}
        << QStringList{} << QStringList{"甲"} << QStringList{"甲|8|8|8|6|24"}
        << "2016年2月26日至2016年3月4日　8 天";

    // Only 2017年1月1日, a Sunday, is read as a date; a padded month, a trailing blank or a 30th of
    // February is not. The duties still count, and the summary quotes the first and last date
    // cells as they stand, with the number of rows rather than the span between them.
    QTest::newRow("dates edited into other texts count for no weekend")
        << QStringList{"2016年02月27日|甲||", "2016年2月28日 |甲||", "2016-2-28|甲||", "|甲||", "2016年2月30日|甲||",
                       "星期六|甲||", "2016年2月28|甲||", "2017年1月1日|甲||"}
        << QStringList{} << QStringList{"甲"} << QStringList{"甲|8|0|0|1|8"} << "2016年02月27日至2017年1月1日　8 天";

    // 张三 is listed twice but keeps one row, at the first place. Leading and taking the day shift
    // on the 26th are two duties, and the night of the 27th makes three.
    QTest::newRow("a leader who is also staff is one row")
        << QStringList{"2016年2月26日|张三|张三|李四", "2016年2月27日|王五|李四|张三"} << QStringList{}
        << QStringList{"张三", "李四", "张三", "王五"}
        << QStringList{"张三|1|1|1|1|3", "李四|0|1|1|1|2", "王五|1|0|0|1|1"} << "2016年2月26日至2016年2月27日　2 天";

    // Without days the summary has no date range, and the listed 甲 gets no row.
    QTest::newRow("heading row only") << QStringList{} << QStringList{} << QStringList{"甲"} << QStringList{}
                                      << "0 天";
}

void DutyCountsTest::countsTheGridAsItStands()
{
    QFETCH(QStringList, days);
    QFETCH(QStringList, women);
    QFETCH(QStringList, roster);
    QFETCH(QStringList, counts);
    QFETCH(QString, summary);

    LaidOutGrid laidOut;
    ScheduleGrid& grid = laidOut.grid;
    fill(grid, days);
    // The rule rewrites the grid in place, so it has to run before the copy below is taken.
    if (!women.isEmpty()) {
        Women genders(women);
        applyNightShiftRule(grid, genders);
    }
    // Compared again at the end, this copy shows that counting leaves every cell as it was.
    const QList<QStringList> before = gridTexts(grid);

    const DutyCounts result = countDuties(grid, roster);

    QCOMPARE(texts(result.people), counts);
    QCOMPARE(result.days, int(days.size()));
    QCOMPARE(dutyCountsSummary(result), summary);
    QCOMPARE(gridTexts(grid), before);
}

QTEST_MAIN(DutyCountsTest)
#include "DutyCountsTest.moc"

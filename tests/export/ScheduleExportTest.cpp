// The export's requests to the spreadsheet program, against a recorder:
// their order, the cell addresses, the texts written, a second export and
// the failures.

#include "app/Clock.h"
#include "app/MainWindow.h"
#include "export/ScheduleExport.h"
#include "keyring/DatabasePassword.h"
#include "schedule/ScheduleGrid.h"
#include "tests/export/RecordingSpreadsheet.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>

using Rows = QList<QStringList>;

namespace {

// Indexed by the zero-based column, so kLetters[2] is the "c" of column 3. It holds exactly as
// many letters as the loops below have columns; a fifth column needs a fifth letter.
const QString kLetters = QStringLiteral("abcd");

// What an export of these sheet rows (the title row first) asks, in order.
QStringList exportRequests(const Rows& sheetRows)
{
    // These four come once per export, before any cell: the sheet is chosen and the program shown
    // before the first write.
    QStringList requests{QStringLiteral("createApplication"), QStringLiteral("addWorkbook"),
                         QStringLiteral("setCurrentSheet 1"), QStringLiteral("setVisible true")};
    // Row by row, each from left to right. Sheet rows count from one, so r = 0, the title row,
    // gets a1 to d1, and the first day gets a2 to d2.
    for (int r = 0; r < sheetRows.size(); ++r) {
        for (int c = 0; c < 4; ++c) {
            const QString address = kLetters[c] + QString::number(r + 1);
            // A cell is a range of one: start and end name the same address, and the text follows
            // both. An empty text still gives its three requests. Each row must hold four texts,
            // as the index is not checked.
            requests << QStringLiteral("setRangeStart ") + address << QStringLiteral("setRangeEnd ") + address
                     << QStringLiteral("setRangeValue ") + sheetRows[r][c];
        }
    }
    // Asked once, after the last cell. With the title row alone the list has 4 + 4 * 3 + 1 = 17
    // requests.
    return requests << QStringLiteral("finishWrites");
}

// What a workbook should hold in the end, keyed by single addresses such as "b2". Empty texts get
// an entry too, so a map that lacks an empty cell compares as different.
QMap<QString, QString> sheet(const Rows& sheetRows)
{
    QMap<QString, QString> cells;
    for (int r = 0; r < sheetRows.size(); ++r)
        for (int c = 0; c < 4; ++c)
            cells[kLetters[c] + QString::number(r + 1)] = sheetRows[r][c];
    return cells;
}

// A schedule grid laid out as the main window lays it out, holding days.
struct Grid {
    explicit Grid(const Rows& days, const QStringList& titles = kColumnTitles)
        : grid(&control)
    {
        grid.layOutColumns(kColumnWidths, titles);
        // Row 0 of the grid is the heading, so the days start at row 1 and the grid has one row
        // more than there are days. With no days, the heading row alone is left.
        grid.setRowCount(int(days.size()) + 1);
        for (int j = 0; j < days.size(); ++j)
            for (int c = 0; c < 4; ++c)
                grid.setCellText(j + 1, c, days[j][c]);
    }
    // Declared before the grid, which is given a pointer to it: members are built in this order
    // and destroyed in reverse, so the table outlives the grid that works on it.
    QTableWidget control;
    ScheduleGrid grid;
};

// Consecutive days with numbered names, so that a text written to the wrong row or column shows
// up. Numbering starts at 0: daysOf(QDate(2016, 1, 1), 3) ends with 2016年1月3日, 领导2, 白2, 夜2.
Rows daysOf(QDate first, int count)
{
    Rows days;
    for (int d = 0; d < count; ++d)
        days << QStringList{ScheduleGrid::dateText(first.addDays(d)), QStringLiteral("领导%1").arg(d),
                            QStringLiteral("白%1").arg(d), QStringLiteral("夜%1").arg(d)};
    return days;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the test of the same name. Each export test builds its own record, program and
// workbook, so the requests of one never show up in another.
class ScheduleExportTest : public QObject {
    Q_OBJECT

private slots:
    void cellAddressNamesColumnAndRowInFull_data();
    void cellAddressNamesColumnAndRowInFull();

    void headingOnlyGridWritesTheTitleRowAlone();
    void writesTheGridCellByCell_data();
    void writesTheGridCellByCell();
    void startUpGridGivesTheWeekWithEmptyNames();
    void rowNumbersAreWrittenInFull();
    void secondExportMakesANewProgramAndWorkbook();

    void noProgramShowsOnlyTheFailureMessage();
    void refusedWorkbookIsReportedOnceTheWritesEnd();
    void programThatCannotBeHadHandsOverOrFails_data();
    void programThatCannotBeHadHandsOverOrFails();
    void cancelledWriteEndsQuietly();
};

void ScheduleExportTest::cellAddressNamesColumnAndRowInFull_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("address");
    QTest::newRow("first") << 1 << 1 << "a1";
    QTest::newRow("fourth column") << 4 << 1 << "d1";
    QTest::newRow("two digits") << 2 << 12 << "b12";
    // Together with the row for 100, this catches trailing zeros being lost, which would turn b10
    // into b1.
    QTest::newRow("ten") << 2 << 10 << "b10";
    QTest::newRow("hundred") << 3 << 100 << "c100";
    // A number formatted as a floating-point value with Qt's default six digits would come out as
    // 1e+06 here.
    QTest::newRow("no exponent") << 4 << 1000000 << "d1000000";
}

void ScheduleExportTest::cellAddressNamesColumnAndRowInFull()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, address);
    QCOMPARE(cellAddress(column, row), address);
}

void ScheduleExportTest::headingOnlyGridWritesTheTitleRowAlone()
{
    ScriptedMessages messages;
    SpreadsheetRecord record;
    RecordingApplication program(record);
    RecordingWorkbook workbook(record);
    Grid grid({});

    exportSchedule(grid.grid, program, workbook);

    // Spelled out in full instead of taken from exportRequests, so the order and wording the other
    // tests build with that helper are pinned once by hand.
    const QStringList expected{
        "createApplication", "addWorkbook", "setCurrentSheet 1", "setVisible true",
        "setRangeStart a1", "setRangeEnd a1", "setRangeValue 日期",
        "setRangeStart b1", "setRangeEnd b1", "setRangeValue 值班领导",
        "setRangeStart c1", "setRangeEnd c1", "setRangeValue 白班",
        "setRangeStart d1", "setRangeEnd d1", "setRangeValue 夜班",
        "finishWrites",
    };
    QCOMPARE(record.requests, expected);
    QCOMPARE(record.workbooks.size(), 1);
    QCOMPARE(record.workbooks[0], sheet({kExportHeaders}));
    QVERIFY(messages.shown.isEmpty());
}

void ScheduleExportTest::writesTheGridCellByCell_data()
{
    QTest::addColumn<Rows>("days");
    QTest::addColumn<QStringList>("gridTitles");

    // Blanks around a name, a formula and a signed number must reach the sheet unchanged: the
    // expected texts are the grid's own, with nothing trimmed or put in front.
    QTest::newRow("names exactly as stored")
        << Rows{{"2016年2月26日", " 王 五 ", "=HYPERLINK(\"http://x\")", "+1"},
                {"2016年2月27日", "", "", "赵六"}}
        << kColumnTitles;
    QTest::newRow("31 days, last one in row 32") << daysOf(QDate(2016, 1, 1), 31) << kColumnTitles;
    // The title row comes from the export's own list, never from the grid.
    QTest::newRow("grid titles changed")
        << Rows{{"2016年3月1日", "甲", "乙", "丙"}} << QStringList{"w", "x", "y", "z"};
}

void ScheduleExportTest::writesTheGridCellByCell()
{
    QFETCH(Rows, days);
    QFETCH(QStringList, gridTitles);
    ScriptedMessages messages;
    SpreadsheetRecord record;
    RecordingApplication program(record);
    RecordingWorkbook workbook(record);
    Grid grid(days, gridTitles);

    exportSchedule(grid.grid, program, workbook);

    // gridTitles goes into the grid only. The expected first row is kExportHeaders in each case,
    // which is what the changed titles put to the test.
    const Rows sheetRows = Rows{kExportHeaders} + days;
    QCOMPARE(record.requests, exportRequests(sheetRows));
    QCOMPARE(record.workbooks.size(), 1);
    QCOMPARE(record.workbooks[0], sheet(sheetRows));
    QVERIFY(messages.shown.isEmpty());
}

void ScheduleExportTest::startUpGridGivesTheWeekWithEmptyNames()
{
    DatabasePassword::setForTests(kTestPassword);
    // The date decides the week expected below. Seven days from 26 February 2016 run over the leap
    // day to 3 March.
    Clock::setNowForTests(QDateTime(QDate(2016, 2, 26), QTime(9, 0)));
    RosterFile file;
    MainWindow window;
    QVERIFY(prepareMainWindow(window, file.path()));
    // The password and clock are needed only while the window is prepared. They are put back
    // before the export, which then has just the grid to work from.
    DatabasePassword::setForTests(std::nullopt);
    Clock::setNowForTests(QDateTime());

    ScriptedMessages messages;
    SpreadsheetRecord record;
    RecordingApplication program(record);
    RecordingWorkbook workbook(record);
    exportSchedule(window.grid(), program, workbook);

    const Rows sheetRows{kExportHeaders,
                         {"2016年2月26日", "", "", ""},
                         {"2016年2月27日", "", "", ""},
                         {"2016年2月28日", "", "", ""},
                         {"2016年2月29日", "", "", ""},
                         {"2016年3月1日", "", "", ""},
                         {"2016年3月2日", "", "", ""},
                         {"2016年3月3日", "", "", ""}};
    QCOMPARE(record.requests, exportRequests(sheetRows));
    QVERIFY(messages.shown.isEmpty());
}

void ScheduleExportTest::rowNumbersAreWrittenInFull()
{
    SpreadsheetRecord record;
    RecordingApplication program(record);
    RecordingWorkbook workbook(record);
    // 99 days and the title row make 100 sheet rows, the fewest that reach a three-digit row
    // number.
    Grid grid(daysOf(QDate(2016, 1, 1), 99));

    exportSchedule(grid.grid, program, workbook);

    QStringList addresses;
    // Keeps the address alone: "setRangeStart " is 14 characters long, its blank included.
    for (const QString& request : record.requests)
        if (request.startsWith("setRangeStart "))
            addresses << request.mid(14);
    QCOMPARE(addresses.size(), 4 * 100);
    // Rows 1 to 9 take the first 36 addresses, so the four from index 36 on are those of row 10.
    QCOMPARE(addresses.mid(4 * 9, 4), (QStringList{"a10", "b10", "c10", "d10"}));
    QCOMPARE(addresses.last(), "d100");
    static const QRegularExpression plain("^[a-d][1-9][0-9]*$");
    for (const QString& a : addresses)
        QVERIFY2(plain.match(a).hasMatch(), qPrintable(a));
    // Sheet row 100 holds the 99th day, whose names carry 98 because daysOf counts from 0.
    QCOMPARE(record.workbooks[0].value("d100"), "夜98");
}

void ScheduleExportTest::secondExportMakesANewProgramAndWorkbook()
{
    ScriptedMessages messages;
    SpreadsheetRecord record;
    RecordingApplication program(record);
    RecordingWorkbook workbook(record);
    const Rows first{{"2016年2月26日", "甲", "乙", "丙"}};
    const Rows second{{"2016年5月1日", "丁", "戊", "己"}, {"2016年5月2日", "庚", "辛", "壬"}};
    Grid grid(first);

    exportSchedule(grid.grid, program, workbook);
    Grid other(second);
    exportSchedule(other.grid, program, workbook);

    // The same program and workbook objects serve both exports, yet the second list starts again
    // at createApplication, with no request in between.
    QCOMPARE(record.requests, exportRequests(Rows{kExportHeaders} + first) + exportRequests(Rows{kExportHeaders} + second));
    QCOMPARE(record.programs, 2);
    QCOMPARE(program.program, 2);
    QCOMPARE(record.workbooks.size(), 2);
    // The first workbook is compared after the second export, so a later write into it would be
    // noticed.
    QCOMPARE(record.workbooks[0], sheet(Rows{kExportHeaders} + first));
    QCOMPARE(record.workbooks[1], sheet(Rows{kExportHeaders} + second));
    QVERIFY(messages.shown.isEmpty());
}

void ScheduleExportTest::noProgramShowsOnlyTheFailureMessage()
{
    ScriptedMessages messages;
    SpreadsheetRecord record;
    RecordingApplication program(record);
    program.canStart = false;
    RecordingWorkbook workbook(record);
    Grid grid(daysOf(QDate(2016, 1, 1), 3));

    exportSchedule(grid.grid, program, workbook);

    QCOMPARE(messages.shown, (QList<ShownMessage>{{kExportFailedMessage, kButtonsOk, QStringLiteral("失败")}}));
    // The check above uses the constant on both sides and would pass with any wording; this one
    // fixes the text itself.
    QCOMPARE(kExportFailedMessage, QStringLiteral("创建EXCEL文件失败！可能你的电脑没有安装好OFFICE软件"));
    QCOMPARE(record.requests, QStringList{"createApplication"});
    QVERIFY(record.workbooks.isEmpty());
}

void ScheduleExportTest::refusedWorkbookIsReportedOnceTheWritesEnd()
{
    ScriptedMessages messages;
    SpreadsheetRecord record;
    RecordingApplication program(record);
    program.refusesWorkbooks = true;
    RecordingWorkbook workbook(record);
    const Rows days = daysOf(QDate(2016, 1, 1), 2);
    Grid grid(days);

    exportSchedule(grid.grid, program, workbook);

    // Every step still runs and asks; none finds a workbook to write into,
    // and the user is told so, once, at the end.
    QCOMPARE(record.requests, exportRequests(Rows{kExportHeaders} + days));
    QVERIFY(record.workbooks.isEmpty());
    QCOMPARE(messages.shown, (QList<ShownMessage>{{kExportFailedMessage, kButtonsOk, QStringLiteral("失败")}}));
}

// Whether the table goes to the hand-over, and whether the user is told,
// when no program could be created.
void ScheduleExportTest::programThatCannotBeHadHandsOverOrFails_data()
{
    // The first two columns set up the program and the next two the hand-over; the last two are
    // the expected outcome. All six are bool, so values given in the wrong order still compile.
    QTest::addColumn<bool>("noneInstalled");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("handOverTakes");
    QTest::addColumn<bool>("handOverCancelled");
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<bool>("told");
    QTest::newRow("none installed, hand-over takes it") << true << false << true << false << true << false;
    QTest::newRow("none installed, no program for workbooks") << true << false << false << false << true << true;
    QTest::newRow("none installed, hand-over stopped by the user: no word")
        << true << false << false << true << true << false;
    // The hand-over would take the table here, so an empty record of it shows that it was never
    // asked.
    QTest::newRow("given up on (slow): no hand-over") << false << false << true << false << false << true;
    QTest::newRow("cancelled: nothing more, no word") << false << true << true << false << false << false;
}

void ScheduleExportTest::programThatCannotBeHadHandsOverOrFails()
{
    QFETCH(bool, noneInstalled);
    QFETCH(bool, cancelled);
    QFETCH(bool, handOverTakes);
    QFETCH(bool, handOverCancelled);
    QFETCH(bool, handedOver);
    QFETCH(bool, told);
    ScriptedMessages messages;
    SpreadsheetRecord record;
    RecordingApplication program(record);
    // Creation fails in every row; only the reason differs. The recorder's foundNoProgram() needs
    // both this and noneInstalled.
    program.canStart = false;
    program.noneInstalled = noneInstalled;
    program.userCancels = cancelled;
    RecordingWorkbook workbook(record);
    RecordingHandOver handOver;
    handOver.takes = handOverTakes;
    handOver.cancels = handOverCancelled;
    const Rows days{{"2015年12月28日", "甲", "乙", "丙"}, {"2016年1月3日", "丁", "=1+1", "己"}};
    Grid grid(days);

    exportSchedule(grid.grid, program, workbook, &handOver);

    QCOMPARE(record.requests, QStringList{"createApplication"});
    if (handedOver) {
        QCOMPARE(handOver.given.size(), 1);
        QCOMPARE(handOver.given[0].first, Rows{kExportHeaders} + days);
        // The proposed name spans the first and last day of the grid, here across a change of
        // year, and has no suffix.
        QCOMPARE(handOver.given[0].second, QStringLiteral("值班表 2015年12月28日至2016年1月3日"));
    } else {
        QVERIFY(handOver.given.isEmpty());
    }
    const QList<ShownMessage> failure{{kExportFailedMessage, kButtonsOk, QStringLiteral("失败")}};
    QCOMPARE(messages.shown, told ? failure : QList<ShownMessage>());
}

void ScheduleExportTest::cancelledWriteEndsQuietly()
{
    ScriptedMessages messages;
    SpreadsheetRecord record;
    RecordingApplication program(record);
    // The same refusal as in refusedWorkbookIsReportedOnceTheWritesEnd, and the same requests;
    // only userCancels differs, and it alone turns the failure message into silence.
    program.refusesWorkbooks = true;
    program.userCancels = true;
    RecordingWorkbook workbook(record);
    const Rows days = daysOf(QDate(2016, 1, 1), 2);
    Grid grid(days);

    exportSchedule(grid.grid, program, workbook);

    QCOMPARE(record.requests, exportRequests(Rows{kExportHeaders} + days));
    QVERIFY(messages.shown.isEmpty());
}

// Supplies main() with the application object that the table widgets need before they can be
// created. The .moc include follows because the Q_OBJECT class is defined in this source file, not
// in a header.
QTEST_MAIN(ScheduleExportTest)
#include "ScheduleExportTest.moc"

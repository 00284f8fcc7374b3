// The grid model on its table control: row and column counts, writes
// outside the grid, alignment of ranges and the date text.

#include "schedule/ScheduleGrid.h"
#include "tests/schedule/ScheduleFixture.h"

#include <QtTest>

namespace {

// Tests compare the horizontal part alone; the vertical part is expected to stay centred whatever
// the code, and is checked apart.
Qt::Alignment horizontal(const ScheduleGrid& grid, int row, int column)
{
    return grid.cellAlignment(row, column) & Qt::AlignHorizontal_Mask;
}

// Codes other than centre and right stand for left, so code 7 in the clipping test expects left.
Qt::Alignment horizontalFor(int code)
{
    return code == kAlignCentre ? Qt::AlignHCenter : code == kAlignRight ? Qt::AlignRight : Qt::AlignLeft;
}

} // namespace

// Tests that need a grid start from a fresh LaidOutGrid: 8 rows, with row 0 as the heading, and 4
// columns. The limits 8 and 4 in the loops and test rows come from there.
class ScheduleGridTest : public QObject {
    Q_OBJECT

private slots:
    void setRowCount_data();
    void setRowCount();
    void columnCountBelowOneIsRefused();
    void grownRowsTakeTheHeadingAlignment_data();
    void grownRowsTakeTheHeadingAlignment();
    void writesOutsideTheGridChangeNothing();
    void alignCellsClipsToTheGrid_data();
    void alignCellsClipsToTheGrid();
    void dateText_data();
    void dateText();
};

// A count below 1 would take away the heading row, so it is refused and all 8 rows stay.
void ScheduleGridTest::setRowCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("1 keeps the heading only") << 1 << 1;
    QTest::newRow("0 is refused") << 0 << 8;
    QTest::newRow("-3 is refused") << -3 << 8;
    QTest::newRow("3 drops the rows below") << 3 << 3;
}

void ScheduleGridTest::setRowCount()
{
    QFETCH(int, count);
    QFETCH(int, rowsAfter);
    LaidOutGrid g;
    // Every day cell gets a text of its own, such as 2/3 for row 2, column 3, so a row lost or
    // moved shows in the comparison. For a count of 3, the heading and rows 1 and 2 must remain.
    for (int r = 1; r < 8; ++r)
        for (int c = 0; c < 4; ++c)
            g.grid.setCellText(r, c, QStringLiteral("%1/%2").arg(r).arg(c));
    const QList<QStringList> before = gridTexts(g.grid);

    g.grid.setRowCount(count);

    QCOMPARE(g.grid.rowCount(), rowsAfter);
    QCOMPARE(gridTexts(g.grid), before.mid(0, rowsAfter));
}

void ScheduleGridTest::columnCountBelowOneIsRefused()
{
    LaidOutGrid g;
    g.grid.setCellText(3, 2, QStringLiteral("张三"));
    const QList<QStringList> before = gridTexts(g.grid);
    g.grid.setColumnCount(0);
    g.grid.setColumnCount(-1);
    QCOMPARE(g.grid.columnCount(), 4);
    QCOMPARE(gridTexts(g.grid), before);
    // A refused count must leave the column widths alone too, which the texts could not show.
    QCOMPARE(g.table.columnWidth(0), 100);
}

// The day rows are centred at the start, so the right-aligned row is the one that tells a copy of
// the heading from a return to the old alignment.
void ScheduleGridTest::grownRowsTakeTheHeadingAlignment_data()
{
    QTest::addColumn<int>("headingCode");
    QTest::newRow("centred heading") << int(kAlignCentre);
    QTest::newRow("right-aligned heading") << int(kAlignRight);
}

// Cut to its heading row and grown again, the grid's new rows copy the
// cell above them, so they follow the heading.
void ScheduleGridTest::grownRowsTakeTheHeadingAlignment()
{
    QFETCH(int, headingCode);
    LaidOutGrid g;
    g.grid.alignCells(0, 0, 0, 3, headingCode);
    g.grid.setRowCount(1);
    // Row 1 copies the heading, row 2 copies row 1 and row 3 copies row 2, which carries the
    // heading's alignment down to the last row.
    g.grid.setRowCount(4);

    QCOMPARE(g.grid.rowCount(), 4);
    for (int r = 1; r < 4; ++r) {
        // The heading is not among the rows of the table control, so grid row 1 is row 0 there.
        QCOMPARE(g.table.rowHeight(r - 1), ScheduleGrid::kRowHeight);
        for (int c = 0; c < 4; ++c) {
            // Growing copies the alignment but not the text: new cells are empty.
            QCOMPARE(g.grid.cellText(r, c), QString());
            QCOMPARE(horizontal(g.grid, r, c), horizontalFor(headingCode));
            QCOMPARE(g.grid.cellAlignment(r, c) & Qt::AlignVertical_Mask, Qt::AlignVCenter);
        }
    }
    QCOMPARE(g.grid.cellText(0, 0), QStringLiteral("日期"));
}

// Rows 0 to 7 and columns 0 to 3 exist, so 8 and 4 are the first values past the end and -1 the
// first before the start. Such a write must neither grow the grid nor land in a nearby cell.
void ScheduleGridTest::writesOutsideTheGridChangeNothing()
{
    LaidOutGrid g;
    const QList<QStringList> before = gridTexts(g.grid);
    g.grid.setCellText(8, 0, QStringLiteral("x"));
    g.grid.setCellText(-1, 0, QStringLiteral("x"));
    g.grid.setCellText(1, 4, QStringLiteral("x"));
    g.grid.setCellText(1, -1, QStringLiteral("x"));
    g.grid.setColumnWidth(4, 10);
    g.grid.setColumnWidth(-1, 10);

    QCOMPARE(gridTexts(g.grid), before);
    QCOMPARE(g.grid.rowCount(), 8);
    QCOMPARE(g.grid.columnCount(), 4);
    QCOMPARE(g.grid.cellText(7, 3), QString());
    for (int c = 0; c < 4; ++c)
        QCOMPARE(g.table.columnWidth(c), kColumnWidths[c]);
}

// The rectangle is built from its two corner cells, both included, with the column as x and the
// row as y. An empty QRect contains no cell, which stands for a call that changes nothing.
void ScheduleGridTest::alignCellsClipsToTheGrid_data()
{
    QTest::addColumn<QList<int>>("range"); // first row, first column, last row, last column
    QTest::addColumn<int>("code");
    QTest::addColumn<QRect>("changed"); // the cells that take the code, as columns x rows

    // The far end is cut back to row 7 and column 3.
    QTest::newRow("rows 1 to 100, columns 0 to 100")
        << QList<int>{1, 0, 100, 100} << int(kAlignRight) << QRect(QPoint(0, 1), QPoint(3, 7));
    QTest::newRow("heading with code 7 is left")
        << QList<int>{0, 0, 0, 3} << 7 << QRect(QPoint(0, 0), QPoint(3, 0));
    QTest::newRow("an inner block") << QList<int>{2, 1, 3, 2} << int(kAlignRight)
                                    << QRect(QPoint(1, 2), QPoint(2, 3));
    // A range whose last row lies before its first is not turned round but ignored, and the same
    // goes for columns.
    QTest::newRow("rows turned around") << QList<int>{5, 0, 4, 3} << int(kAlignRight) << QRect();
    QTest::newRow("columns turned around") << QList<int>{1, 3, 7, 2} << int(kAlignRight) << QRect();
    // A negative start is not cut back to 0 as a far end is cut to the last column: the whole call
    // is ignored.
    QTest::newRow("a negative column") << QList<int>{1, -1, 7, 3} << int(kAlignRight) << QRect();
    QTest::newRow("below the last row") << QList<int>{8, 0, 9, 3} << int(kAlignRight) << QRect();
}

void ScheduleGridTest::alignCellsClipsToTheGrid()
{
    QFETCH(QList<int>, range);
    QFETCH(int, code);
    QFETCH(QRect, changed);
    LaidOutGrid g; // every cell centred

    g.grid.alignCells(range[0], range[1], range[2], range[3], code);

    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The column goes first here because it is the x of the rectangle. Cells outside it
            // must still be centred as at the start, so a range that spills over fails as well.
            const Qt::Alignment expected = changed.contains(c, r) ? horizontalFor(code) : Qt::AlignHCenter;
            QVERIFY2(horizontal(g.grid, r, c) == expected, qPrintable(QStringLiteral("row %1, column %2").arg(r).arg(c)));
            QCOMPARE(g.grid.cellAlignment(r, c) & Qt::AlignVertical_Mask, Qt::AlignVCenter);
        }
    }
}

// Month and day are written without leading zeros: 9 March gives 3月9日, while two-digit values such
// as 12月31日 stay whole.
void ScheduleGridTest::dateText_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("text");
    QTest::newRow("10 May 2015") << QDate(2015, 5, 10) << QStringLiteral("2015年5月10日");
    QTest::newRow("1 January 2016") << QDate(2016, 1, 1) << QStringLiteral("2016年1月1日");
    QTest::newRow("31 December 2015") << QDate(2015, 12, 31) << QStringLiteral("2015年12月31日");
    QTest::newRow("9 March 2016") << QDate(2016, 3, 9) << QStringLiteral("2016年3月9日");
}

void ScheduleGridTest::dateText()
{
    QFETCH(QDate, day);
    QFETCH(QString, text);
    QCOMPARE(ScheduleGrid::dateText(day), text);
}

QTEST_MAIN(ScheduleGridTest)
#include "ScheduleGridTest.moc"

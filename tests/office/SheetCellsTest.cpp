// The packed cells of a sheet as the office hands them over: what goes in
// comes out, cell by cell, whatever lies between (empty cells, texts before
// the first number), and nothing else does.

#include "office/SheetCells.h"

#include <QtTest>

namespace {

struct Handed {
    int row;
    int column;
    SheetValue value;
};

} // namespace

class SheetCellsTest : public QObject {
    Q_OBJECT

private slots:
    void handedCellsComeBack();
    void cellsOutsideOrOutOfTurnAreDropped();
};

void SheetCellsTest::handedCellsComeBack()
{
    // Three columns: a text first, a gap, a number only after some texts,
    // an empty text, an error, a whole row left out, the last cell.
    const QList<Handed> handed{
        {0, 0, SheetValue::ofText("姓名")},
        {0, 2, SheetValue::ofText("性别")},
        {1, 0, SheetValue::ofText("甲\t乙\n")},
        {1, 1, SheetValue::ofNumber(SheetValue::Number, 7)},
        {1, 2, SheetValue::ofNumber(SheetValue::Logical, 1)},
        {2, 0, SheetValue{SheetValue::Error, "#DIV/0!", 0}},
        {2, 1, SheetValue::ofNumber(SheetValue::Date, 42429)},
        {4, 2, SheetValue::ofText("男")},
    };
    SheetCells cells;
    cells.setSize(5, 3);
    for (const Handed& h : handed)
        cells.append(h.row, h.column, h.value.kind, h.value.number, h.value.text);

    QCOMPARE(cells.rowCount(), 5);
    QCOMPARE(cells.columnCount(), 3);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c) {
            SheetValue want;
            for (const Handed& h : handed)
                if (h.row == r && h.column == c)
                    want = h.value;
            QVERIFY2(cells.value(r, c) == want, qPrintable(QStringLiteral("row %1, column %2").arg(r).arg(c)));
        }
    }
}

void SheetCellsTest::cellsOutsideOrOutOfTurnAreDropped()
{
    SheetCells cells;
    cells.setSize(2, 2);
    cells.append(0, 1, SheetValue::Text, 0, u"b");
    cells.append(0, 0, SheetValue::Text, 0, u"before b"); // not after the last
    cells.append(0, 2, SheetValue::Text, 0, u"right of it");
    cells.append(2, 0, SheetValue::Text, 0, u"below it");
    cells.append(1, 1, SheetValue::Number, 3, u"");

    QCOMPARE(cells.value(0, 0), SheetValue{});
    QCOMPARE(cells.value(0, 1), SheetValue::ofText("b"));
    QCOMPARE(cells.value(1, 0), SheetValue{});
    QCOMPARE(cells.value(1, 1), SheetValue::ofNumber(SheetValue::Number, 3));
    for (const auto& [r, c] : {std::pair(-1, 0), std::pair(0, -1), std::pair(2, 0), std::pair(0, 2)})
        QCOMPARE(cells.value(r, c), SheetValue{});
}

QTEST_GUILESS_MAIN(SheetCellsTest)
#include "SheetCellsTest.moc"

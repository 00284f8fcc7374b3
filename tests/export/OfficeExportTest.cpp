// The export button against a real LibreOffice, headless where there is no
// display: the new document is read back cell by cell through UNO. The
// office runs on a private profile and is ended when the test ends.

#include "app/DatabasePassword.h"
#include "app/MainWindow.h"
#include "export/ScheduleExport.h"
#include "export/UnoModule.h"
#include "tests/support/TestOffice.h"
#include "tests/support/TestSupport.h"

#include <QPushButton>
#include <QtTest>

using Rows = QList<QStringList>;

namespace {

struct Cell {
    int kind = kDutyCalcEmpty;
    QString text;
};

Cell readCell(const DutyUnoCalcApi* calc, DutyCalcDocument* document, const QString& address)
{
    Cell cell;
    DutyCalcSheet* sheet = calc->sheetAt(document, 0);
    const QString name = address + QLatin1Char(':') + address;
    DutyCalcRange* range = calc->rangeByName(sheet, reinterpret_cast<const char16_t*>(name.utf16()), int(name.size()));
    cell.kind = calc->cellKind(range);
    calc->cellText(
        range,
        [](void* context, const char16_t* text, int length) {
            static_cast<Cell*>(context)->text = QString::fromUtf16(text, length);
        },
        &cell);
    calc->releaseRange(range);
    calc->releaseSheet(sheet);
    return cell;
}

// The sheet's a1 to d(rows + 1) as read back, with one more row and column
// around them that must stay empty.
void compareSheet(const DutyUnoCalcApi* calc, DutyCalcDocument* document, const Rows& expected)
{
    for (int r = 0; r <= expected.size(); ++r) {
        for (int c = 0; c < 5; ++c) {
            const QString address = QChar(u'a' + c) + QString::number(r + 1);
            const QString want = r < expected.size() && c < 4 ? expected[r][c] : QString();
            const Cell cell = readCell(calc, document, address);
            QVERIFY2(cell.text == want, qPrintable(address + ": " + cell.text + " != " + want));
            // Every written text is literal text, never a number, date or formula.
            QVERIFY2(cell.kind == (want.isEmpty() ? kDutyCalcEmpty : kDutyCalcText), qPrintable(address));
        }
    }
}

} // namespace

class OfficeExportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void exportedDocumentHoldsTheGridAsText();
    void secondExportLeavesTheFirstDocumentAlone();

private:
    void fillGrid(MainWindow& window, const Rows& days);

    std::unique_ptr<TestOffice> office_;
};

void OfficeExportTest::initTestCase()
{
    DatabasePassword::setForTests(kTestPassword);
    office_ = std::make_unique<TestOffice>();
    QVERIFY2(office_->api(), qPrintable(TestOffice::errorString()));
}

void OfficeExportTest::cleanupTestCase()
{
    office_.reset();
    DatabasePassword::setForTests(std::nullopt);
}

void OfficeExportTest::fillGrid(MainWindow& window, const Rows& days)
{
    window.grid().setRowCount(int(days.size()) + 1);
    for (int j = 0; j < days.size(); ++j)
        for (int c = 0; c < 4; ++c)
            window.grid().setCellText(j + 1, c, days[j][c]);
}

void OfficeExportTest::exportedDocumentHoldsTheGridAsText()
{
    RosterFile file;
    MainWindow window(file.path());
    QVERIFY(window.onMainWindowCreated());
    const Rows days{{"2016年2月26日", "王五", "=HYPERLINK(\"http://example.com\",\"x\")", "+1"},
                    {"2016年2月27日", "1", "", "2016-02-27"},
                    {"2016年2月28日", "'赵六", " 钱 七 ", "=1+1"}};
    fillGrid(window, days);
    ScriptedMessages messages;

    QTest::mouseClick(window.findChild<QPushButton*>("按钮_导出"), Qt::LeftButton);

    QVERIFY(messages.shown.isEmpty());
    const DutyUnoCalcApi* calc = window.Excel工作簿1.calc();
    DutyCalcDocument* document = window.Excel工作簿1.document().get();
    QVERIFY(calc && document);
    QVERIFY(calc->isVisible(document));
    compareSheet(calc, document, Rows{kExportHeaders} + days);
}

void OfficeExportTest::secondExportLeavesTheFirstDocumentAlone()
{
    RosterFile file;
    MainWindow window(file.path());
    QVERIFY(window.onMainWindowCreated());
    ScriptedMessages messages;
    const Rows first{{"2016年2月26日", "甲", "乙", "丙"}, {"2016年2月27日", "丁", "戊", "己"}};
    const Rows second{{"2016年5月1日", "庚", "辛", "壬"}};

    fillGrid(window, first);
    QTest::mouseClick(window.findChild<QPushButton*>("按钮_导出"), Qt::LeftButton);
    const std::shared_ptr<DutyCalcDocument> firstDocument = window.Excel工作簿1.document();
    fillGrid(window, second);
    QTest::mouseClick(window.findChild<QPushButton*>("按钮_导出"), Qt::LeftButton);

    QVERIFY(messages.shown.isEmpty());
    const DutyUnoCalcApi* calc = window.Excel工作簿1.calc();
    QVERIFY(firstDocument && window.Excel工作簿1.document());
    QVERIFY(firstDocument != window.Excel工作簿1.document());
    compareSheet(calc, firstDocument.get(), Rows{kExportHeaders} + first);
    QVERIFY(calc->isVisible(firstDocument.get()));
    compareSheet(calc, window.Excel工作簿1.document().get(), Rows{kExportHeaders} + second);
}

QTEST_MAIN(OfficeExportTest)
#include "OfficeExportTest.moc"

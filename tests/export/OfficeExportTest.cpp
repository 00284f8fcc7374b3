// The export button against a real LibreOffice, headless where there is no
// display: the new document is read back cell by cell, and an office that
// stops answering (stopped with SIGSTOP) ends the export with the failure
// message within the time limit, or quietly at once on "取消", after which
// the next export works. The office runs on a private profile and is ended when the
// test ends.

#include "app/MainWindow.h"
#include "export/ScheduleExport.h"
#include "office/CalcDocument.h"
#include "office/OfficeCall.h"
#include "office/uno/OfficeAbi.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ScriptedWaits.h"
#include "tests/support/TestOffice.h"
#include "tests/support/TestSupport.h"
#include "ui/CommonDialog.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

using Rows = QList<QStringList>;
using namespace std::chrono_literals;

namespace {

const Rows kDays{{"2016年2月26日", "王五", "=HYPERLINK(\"http://example.com\",\"x\")", "+1"},
                 {"2016年2月27日", "1", "", "2016-02-27"},
                 {"2016年2月28日", "'赵六", " 钱 七 ", "=1+1"}};

const QList<ShownMessage> kExportFailed{{kExportFailedMessage, kButtonsOk, QStringLiteral("失败")}};

// The sheet's a1 to d(rows + 1) as read back, with one more row and column
// around them that must stay empty.
void compareSheet(const CalcDocument& document, const Rows& expected)
{
    for (int r = 0; r <= expected.size(); ++r) {
        for (int c = 0; c < 5; ++c) {
            const QString address = QChar(u'a' + c) + QString::number(r + 1);
            const QString want = r < expected.size() && c < 4 ? expected[r][c] : QString();
            const CalcDocument::Cell cell = document.readCell(0, r, c);
            QVERIFY2(cell.text == want, qPrintable(address + ": " + cell.text + " != " + want));
            // Every written text is literal text, never a number, date or formula.
            QVERIFY2(cell.kind == (want.isEmpty() ? kDutyCellEmpty : kDutyCellText), qPrintable(address));
        }
    }
}

// An export whose office stops answering right after the workbook was
// added: the program shows its window then, and the rest has to wait.
class StoppingWorkbook : public UnoCalcWorkbook {
public:
    explicit StoppingWorkbook(const TestOffice& office) : office_(office) {}
    void setCurrentSheet(int n) override
    {
        UnoCalcWorkbook::setCurrentSheet(n);
        stopped = office_.stop();
    }
    bool stopped = false;

private:
    const TestOffice& office_;
};

} // namespace

class OfficeExportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { useTestSeams(); }
    void cleanup();

    void exportedDocumentHoldsTheGridAsText();
    void rotationColumnsFitTheirWidestText();
    void exportedDocumentIsReadyToPrint();
    void secondExportLeavesTheFirstDocumentAlone();
    void stoppedOfficeEndsTheExportAtTheLimit();
    void cancelEndsTheExportAtOnce();
    void officeStoppingHalfWayIsReported();
    void givenUpCheckLeavesTheDocumentToItsRequest();
    void givenUpWritingStops();
    // The last test of this binary: it lets the program's event loop end.
    void officeHoldingAnExportOutlivesTheProgram();

private:
    void fillGrid(MainWindow& window, const Rows& days);
    // The next export into the office, once it answers again, is whole.
    void nextExportWorks(MainWindow& window, const Rows& days = kDays);

    std::unique_ptr<TestOffice> office_;
};

void OfficeExportTest::initTestCase()
{
    office_ = std::make_unique<TestOffice>();
    QVERIFY2(office_->api(), qPrintable(TestOffice::errorString()));
}

void OfficeExportTest::cleanupTestCase()
{
    office_.reset();
}

void OfficeExportTest::cleanup()
{
    office_->resume();
    FileDialogHook::clear();
    resetTestSeams();
}

void OfficeExportTest::fillGrid(MainWindow& window, const Rows& days)
{
    window.grid().setRowCount(int(days.size()) + 1);
    for (int j = 0; j < days.size(); ++j)
        for (int c = 0; c < 4; ++c)
            window.grid().setCellText(j + 1, c, days[j][c]);
}

void OfficeExportTest::nextExportWorks(MainWindow& window, const Rows& days)
{
    ScriptedMessages messages;
    fillGrid(window, days);
    QTest::mouseClick(window.findChild<QPushButton*>("按钮_导出"), Qt::LeftButton);
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(window.Excel工作簿1.document());
    compareSheet(*window.Excel工作簿1.document(), Rows{kExportHeaders} + days);
}

void OfficeExportTest::exportedDocumentHoldsTheGridAsText()
{
    RosterFile file;
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    nextExportWorks(*window);
    const std::shared_ptr<CalcDocument> document = window->Excel工作簿1.document();
    QVERIFY(document);
    QVERIFY(document->isVisible());
    // Every column as wide as its contents, so that nothing is cut off.
    for (int c = 0; c < 4; ++c) {
        int width = 0;
        int optimal = 0;
        QVERIFY(document->columnWidth(0, c, &width, &optimal));
        QVERIFY2(width >= optimal, qPrintable(QString("column %1: %2 < %3").arg(c).arg(width).arg(optimal)));
    }
    int dateWidth = 0;
    int defaultWidth = 0;
    int optimal = 0;
    QVERIFY(document->columnWidth(0, 0, &dateWidth, &optimal));
    QVERIFY(document->columnWidth(0, 5, &defaultWidth, &optimal));
    QVERIFY2(dateWidth > defaultWidth, "the date column kept the default width");
}

// A rotation repeats a few names down the table; its columns are fitted on
// those names alone, before the table is written over them. Each column is
// still exactly as wide as its widest text, also where that text stands
// only in the last row, and every cell holds what the grid holds.
void OfficeExportTest::rotationColumnsFitTheirWidestText()
{
    Rows days;
    const QStringList leaders{"王五", "赵六", "孙七"};
    const QStringList dayShift{"钱 七", "李四"};
    const QStringList nightShift{"周八", "", "吴九", "郑十"};
    for (int d = 1; d <= 40; ++d)
        days.append({QStringLiteral("2016年3月%1日").arg(d), leaders[d % 3], dayShift[d % 2], nightShift[d % 4]});
    days.last()[1] = QStringLiteral("欧阳一个很长很长的名字");
    days.last()[3] = QStringLiteral("=WIDEST(\"at the end\")");
    RosterFile file;
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    nextExportWorks(*window, days);
    const std::shared_ptr<CalcDocument> document = window->Excel工作簿1.document();
    QVERIFY(document);
    for (int c = 0; c < 4; ++c) {
        int width = 0;
        int optimal = 0;
        QVERIFY(document->columnWidth(0, c, &width, &optimal));
        QVERIFY2(width == optimal, qPrintable(QString("column %1: %2 != %3").arg(c).arg(width).arg(optimal)));
    }
}

// The sheet prints as a table: its own header and footer in place of the
// sheet's name and "Page N", borders round the written cells and none
// beyond, the title row on every page, the pages centred; the cells as
// they are without it.
void OfficeExportTest::exportedDocumentIsReadyToPrint()
{
    RosterFile file;
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    nextExportWorks(*window);
    const std::shared_ptr<CalcDocument> document = window->Excel工作簿1.document();
    QVERIFY(document);
    const std::optional<CalcDocument::PrintLayout> layout = document->readPrintLayout(0);
    QVERIFY(layout);
    QVERIFY(layout->headerShown);
    QCOMPARE(layout->header, (QStringList{"", "值班周安排表", ""}));
    QVERIFY(layout->footerShown);
    QVERIFY(layout->footerHasPageNumber);
    QCOMPARE(layout->footer.value(0), QString());
    QVERIFY2(QRegularExpression("^第 \\S* 页$").match(layout->footer.value(1)).hasMatch(), qPrintable(layout->footer.value(1)));
    QCOMPARE(layout->footer.value(2), QString());
    QVERIFY(layout->titleRowsRepeated);
    QCOMPARE(layout->firstTitleRow, 0);
    QCOMPARE(layout->lastTitleRow, 0);
    QVERIFY(layout->centredHorizontally);
    for (int r = 0; r <= kDays.size() + 1; ++r) {
        for (int c = 0; c < 5; ++c) {
            const QList<int> borders = document->cellBorders(0, r, c);
            QCOMPARE(borders.size(), 4);
            const bool inside = r <= kDays.size() && c < 4;
            // Beyond the table only the line it shares with the table.
            const QList<int> outside{r == kDays.size() + 1 && c < 4 ? borders[0] : 0, 0,
                                     c == 4 && r <= kDays.size() ? borders[2] : 0, 0};
            if (inside)
                QVERIFY2(!borders.contains(0), qPrintable(QString("cell %1,%2").arg(r).arg(c)));
            else
                QCOMPARE(borders, outside);
        }
    }
}

void OfficeExportTest::secondExportLeavesTheFirstDocumentAlone()
{
    RosterFile file;
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    ScriptedMessages messages;
    const Rows first{{"2016年2月26日", "甲", "乙", "丙"}, {"2016年2月27日", "丁", "戊", "己"}};
    const Rows second{{"2016年5月1日", "庚", "辛", "壬"}};

    fillGrid(*window, first);
    QTest::mouseClick(window->findChild<QPushButton*>("按钮_导出"), Qt::LeftButton);
    const std::shared_ptr<CalcDocument> firstDocument = window->Excel工作簿1.document();
    fillGrid(*window, second);
    QTest::mouseClick(window->findChild<QPushButton*>("按钮_导出"), Qt::LeftButton);

    QVERIFY(messages.shown.isEmpty());
    QVERIFY(firstDocument && window->Excel工作簿1.document());
    QVERIFY(firstDocument != window->Excel工作簿1.document());
    compareSheet(*firstDocument, Rows{kExportHeaders} + first);
    QVERIFY(firstDocument->isVisible());
    compareSheet(*window->Excel工作簿1.document(), Rows{kExportHeaders} + second);
}

void OfficeExportTest::stoppedOfficeEndsTheExportAtTheLimit()
{
    RosterFile file;
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    nextExportWorks(*window); // the office runs and is ours
    fillGrid(*window, kDays);
    QVERIFY(office_->stop());
    int dialogsAsked = 0;
    FileDialogHook::setResponder([&](const FileDialogRequest&) {
        ++dialogsAsked;
        return std::optional<QString>();
    });
    const auto limit = 3s;
    ScriptedMessages messages;
    {
        ScriptedWaits waits(ScriptedWaits::KeepWaiting, limit);
        // Meanwhile the main window takes no input: neither button reacts.
        waits.meanwhile = [&] {
            QTest::mouseClick(window->findChild<QPushButton*>("按钮_导入"), Qt::LeftButton);
            QTest::mouseClick(window->findChild<QPushButton*>("按钮_导出"), Qt::LeftButton);
        };
        QElapsedTimer timer;
        timer.start();

        QTest::mouseClick(window->findChild<QPushButton*>("按钮_导出"), Qt::LeftButton);

        const auto waited = std::chrono::milliseconds(timer.elapsed());
        QCOMPARE(waits.shown, (QList<ScriptedWaits::Shown>{{"正在启动 LibreOffice……", "取消", true, true}}));
        QVERIFY2(waited >= limit && waited < limit + 30s, qPrintable(QString::number(waited.count())));
    }
    QCOMPARE(messages.shown, kExportFailed);
    QCOMPARE(dialogsAsked, 0);
    QVERIFY(!QApplication::overrideCursor());

    QVERIFY(office_->resume());
    nextExportWorks(*window);
}

void OfficeExportTest::cancelEndsTheExportAtOnce()
{
    RosterFile file;
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    nextExportWorks(*window);
    QVERIFY(office_->stop());
    ScriptedMessages messages;
    {
        // A limit no test waits for: only "取消" can end this wait.
        ScriptedWaits waits(ScriptedWaits::Cancel, 600s);
        QElapsedTimer timer;
        timer.start();

        QTest::mouseClick(window->findChild<QPushButton*>("按钮_导出"), Qt::LeftButton);

        QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(waits.texts(), QStringList{"正在启动 LibreOffice……"});
    }
    // The user knows they cancelled: nothing to tell.
    QVERIFY(messages.shown.isEmpty());

    QVERIFY(office_->resume());
    nextExportWorks(*window);
}

void OfficeExportTest::officeStoppingHalfWayIsReported()
{
    RosterFile file;
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    nextExportWorks(*window);
    fillGrid(*window, kDays);
    ScriptedMessages messages;
    StoppingWorkbook workbook(*office_);
    {
        ScriptedWaits waits(ScriptedWaits::KeepWaiting, 3s);

        exportSchedule(window->grid(), window->Excel程序1, workbook);

        QVERIFY(workbook.stopped);
        // Showing the new document waits in vain (the quick requests before
        // it may have shown their windows too); nothing more is asked.
        QVERIFY(!waits.shown.isEmpty());
        QCOMPARE(waits.texts().last(), "正在写入表格……");
    }
    QCOMPARE(messages.shown, kExportFailed);

    QVERIFY(office_->resume());
    nextExportWorks(*window);
}

// A check on the exported document whose wait is given up hands the
// document's handle to the request still using it: the document asks
// nothing more (no wait), and its end releases nothing twice.
void OfficeExportTest::givenUpCheckLeavesTheDocumentToItsRequest()
{
    RosterFile file;
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    nextExportWorks(*window);
    const std::shared_ptr<CalcDocument> document = window->Excel工作簿1.document();
    QVERIFY(document->isVisible());
    QVERIFY(office_->stop());
    {
        ScriptedWaits waits(ScriptedWaits::Cancel, 600s);
        QCOMPARE(document->readCell(0, 0, 0).text, QString());
        QCOMPARE(waits.texts(), QStringList{"正在读取工作簿……"});
    }
    QVERIFY(office_->resume());
    ScriptedWaits waits(ScriptedWaits::Cancel, 600s);
    QVERIFY(!document->isVisible());
    int width = 0;
    int optimal = 0;
    QVERIFY(!document->columnWidth(0, 0, &width, &optimal));
    QVERIFY(waits.shown.isEmpty());
}

// Every day from 1900 to 2099 given up while the office stores them: the
// writing ends with the block of rows at hand, nothing more is stored, and
// the next export works.
void OfficeExportTest::givenUpWritingStops()
{
    RosterFile file;
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    nextExportWorks(*window); // the office runs: only the writing takes long
    const QDate first(1900, 1, 1);
    Rows days;
    for (QDate day = first; day <= QDate(2099, 12, 31); day = day.addDays(1)) {
        const int j = int(first.daysTo(day));
        days.append({day.toString("yyyy年M月d日"), QStringLiteral("领导%1").arg(j % 5),
                     QStringLiteral("人员%1").arg(j % 7), QStringLiteral("人员%1").arg((j + 3) % 7)});
    }
    QCOMPARE(days.size() * 4, 292196);
    fillGrid(*window, days);
    ScriptedMessages messages;
    long long atGiveUp = 0;
    {
        ScriptedWaits waits(ScriptedWaits::KeepWaiting);
        // Storing some 292,000 cells takes the office many seconds; this
        // wait ends after two, whatever their number.
        OfficeCall::Limits limits = OfficeCall::limits();
        limits.request = 2s;
        limits.perWrittenCell = 0us;
        OfficeCall::setLimitsForTests(limits);

        QTest::mouseClick(window->findChild<QPushButton*>("按钮_导出"), Qt::LeftButton);

        atGiveUp = office_->api()->blocksDone();
        QVERIFY(!waits.shown.isEmpty());
        QCOMPARE(waits.texts().last(), "正在写入表格……");
    }
    QCOMPARE(messages.shown, kExportFailed);
    // At most the block under way when the wait ended is stored after it;
    // writing on would be a block every second or so, to the last of 18.
    const long long afterwards = office_->blocksDoneOnceStill();
    QVERIFY2(afterwards >= 0, "the office went on storing blocks");
    QVERIFY2(afterwards - atGiveUp <= 1,
             qPrintable(QStringLiteral("%1 blocks stored after the give-up").arg(afterwards - atGiveUp)));

    nextExportWorks(*window);
}

void OfficeExportTest::officeHoldingAnExportOutlivesTheProgram()
{
    RosterFile file;
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    nextExportWorks(*window);
    const QList<int> processes = office_->processes();
    QVERIFY(!processes.isEmpty());

    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    // The exported table is the user's now: the office stays, with it.
    QCOMPARE(office_->processes(), processes);
    QVERIFY(window->Excel工作簿1.document()->isVisible());
    compareSheet(*window->Excel工作簿1.document(), Rows{kExportHeaders} + kDays);
}

QTEST_MAIN(OfficeExportTest)
#include "OfficeExportTest.moc"

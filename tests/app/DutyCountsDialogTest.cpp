// The "值班统计" dialog as the user opens it from the grid's context menu:
// what it shows of the grid, how it closes, and that it changes nothing.

#include "app/MainWindow.h"
#include "export/DutyCountsTable.h"
#include "schedule/DutyCounts.h"
#include "schedule/DutyCountsDialog.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalWindow.h"
#include "tests/support/TableTexts.h"
#include "tests/support/TestSupport.h"
#include "ui/SaveFileDialog.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// Every text of a table, the heading row first.
QList<QStringList> shownTexts(const QTableWidget* table)
{
    QList<QStringList> rows;
    QStringList heading;
    for (int c = 0; c < table->columnCount(); ++c)
        heading << table->horizontalHeaderItem(c)->text();
    rows << heading;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c)
            row << table->item(r, c)->text();
        rows << row;
    }
    return rows;
}

// Runs the steps inside the dialog's modal loop, once open starts it (a
// menu may come first).
void whileDutyCountsOpen(MainWindow& w, const std::function<void()>& open,
                         const std::function<void(DutyCountsDialog&)>& steps)
{
    bool ran = false;
    whileModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<DutyCountsDialog*>(modal);
            if (!dialog)
                return;
            ran = true;
            steps(*dialog);
        },
        open, LeftOpen::IsClosed);
    QVERIFY2(ran, "the dialog did not open modally");
    QVERIFY(w.findChildren<DutyCountsDialog*>().isEmpty());
}

// A right click on the grid, and its entry "值班统计…" chosen with Enter;
// returns once the entry's work (the dialog) is done.
void pickDutyCountsFromTheGridMenu(MainWindow& w, QStringList& entries)
{
    QWidget* viewport = w.高级表格1->viewport();
    const QPoint at = viewport->rect().center();
    // The click, and the request for a menu the window system makes of it.
    QTest::mouseClick(viewport, Qt::RightButton, {}, at);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &rightClick);
    QMenu* menu = nullptr;
    QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 5000);
    QVERIFY2(menu, "no menu came up");
    for (QAction* action : menu->actions()) {
        entries << action->text();
        if (action->text() == QStringLiteral("值班统计…"))
            menu->setActiveAction(action);
    }
    QTest::keyClick(menu, Qt::Key_Return);
    if (menu->isVisible())
        menu->close(); // never leave the test hanging in the menu
}

} // namespace

class DutyCountsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() { useTestSeams(); }
    void cleanup() { resetTestSeams(); }

    void gridMenuShowsTheCountsAndEscClosesWithoutAChange();
    void emptyGridShowsAnEmptyTableAndNoDays();
    void columnTitlesSortTheTable();
    void resizedWindowGivesTheTableTheRoom();
    void countsKeptAsPdf();
    void printButtonsCallTheirActionsOnly();
};

void DutyCountsDialogTest::gridMenuShowsTheCountsAndEscClosesWithoutAChange()
{
    // Listed in stored order: 李四 before 张三, although the grid shows 张三 first.
    RosterFile file({{QStringLiteral("李四"), kStaffPost, kMan},
                     {QStringLiteral("王领导"), kLeaderPost, kMan},
                     {QStringLiteral("张三"), kStaffPost, kMan}});
    auto w = startMainWindow(file);
    QVERIFY(w);
    ScheduleGrid& grid = w->grid();
    // The week from 2016年2月26日 (a Friday) with two days cut off, the
    // last night edited by hand into 赵六.
    grid.setRowCount(4);
    const QStringList shifts[] = {{"王领导", "张三", "李四"}, {"王领导", "李四", "张三"}, {"王领导", "张三", "赵六"}};
    for (int d = 1; d <= 3; ++d)
        for (int c = 1; c <= 3; ++c)
            grid.setCellText(d, c, shifts[d - 1][c - 1]);
    const QList<QStringList> before = gridTexts(grid);

    QStringList entries;
    QList<QStringList> shown;
    QString summary, caption;
    bool modalOverTheWindow = false, centred = false, resizable = false, printShown = false;
    whileDutyCountsOpen(*w, [&] { pickDutyCountsFromTheGridMenu(*w, entries); }, [&](DutyCountsDialog& dialog) {
        caption = dialog.windowTitle();
        modalOverTheWindow = dialog.isModal() && dialog.parentWidget() == w.get();
        const QRect owner = w->frameGeometry();
        centred = dialog.pos() == QPoint(owner.x() + (owner.width() - 442) / 2, owner.y() + (owner.height() - 348) / 2);
        const Qt::WindowFlags flags = dialog.windowFlags();
        // First at the size it was drawn with; it may grow and shrink.
        resizable = dialog.size() == DutyCountsDialog::kClientSize
                    && dialog.minimumWidth() < dialog.width() && dialog.minimumHeight() < dialog.height()
                    && dialog.maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)
                    && flags.testFlag(Qt::WindowCloseButtonHint) && flags.testFlag(Qt::WindowSystemMenuHint)
                    && flags.testFlag(Qt::WindowMaximizeButtonHint) && !flags.testFlag(Qt::WindowMinimizeButtonHint);
        printShown = dialog.按钮_打印->isVisible() && dialog.按钮_导出PDF->isVisible();
        shown = shownTexts(dialog.高级表格_统计);
        summary = dialog.标签_范围->text();
        QTest::keyClick(dialog.高级表格_统计, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    });

    // Below the ways out of the table.
    QCOMPARE(entries, (QStringList{"打印…", "打印预览…", "导出为 PDF…", "另存为…", "", "值班统计…"}));
    QCOMPARE(caption, QStringLiteral("值班统计"));
    QVERIFY(modalOverTheWindow);
    QVERIFY(centred);
    QVERIFY(resizable);
    // The window gives the counts its ways onto paper.
    QVERIFY(printShown);
    const QList<QStringList> expected{{"姓名", "值班领导", "白班", "夜班", "其中周末", "合计"},
                                      {"李四", "0", "1", "1", "1", "2"},
                                      {"王领导", "3", "0", "0", "2", "3"},
                                      {"张三", "0", "2", "1", "2", "3"},
                                      {"赵六", "0", "0", "1", "1", "1"}};
    QCOMPARE(shown, expected);
    QCOMPARE(summary, QStringLiteral("2016年2月26日至2016年2月28日　3 天"));
    QCOMPARE(gridTexts(grid), before);

    // The same texts go to paper.
    const PrintedTable paper = dutyCountsTable(countDuties(grid, {"李四", "王领导", "张三"}));
    QCOMPARE(paper.title, QStringLiteral("值班统计"));
    QCOMPARE(paper.subtitle, summary);
    QCOMPARE(QList<QStringList>{paper.columnTitles} + paper.rows, expected);
}

void DutyCountsDialogTest::emptyGridShowsAnEmptyTableAndNoDays()
{
    RosterFile file({{QStringLiteral("张三"), kStaffPost, kMan}});
    auto w = startMainWindow(file);
    QVERIFY(w);
    w->grid().setRowCount(1);
    int rows = -1;
    QString summary;
    whileDutyCountsOpen(*w, [&] { w->showDutyCounts(); }, [&](DutyCountsDialog& dialog) {
        rows = dialog.高级表格_统计->rowCount();
        summary = dialog.标签_范围->text();
        QTest::mouseClick(dialog.按钮_关闭, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(rows, 0);
    QCOMPARE(summary, QStringLiteral("0 天"));
    QCOMPARE(w->grid().rowCount(), 1);
}

// The names in the order the table shows them.
QStringList shownNames(const QTableWidget* table)
{
    QStringList names;
    for (int r = 0; r < table->rowCount(); ++r)
        names << table->item(r, 0)->text();
    return names;
}

void clickColumnTitle(QTableWidget* table, int column)
{
    QHeaderView* header = table->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// A click on a column title sorts by it, a second one turns the order
// round: names by pinyin, counts as numbers (10 above 9) with the most
// first; the roster's order until the first click.
void DutyCountsDialogTest::columnTitlesSortTheTable()
{
    DutyCounts counts;
    // name, leader, day, night, weekend
    counts.people = {{QStringLiteral("张三"), 0, 10, 1, 0}, {QStringLiteral("李四"), 0, 9, 2, 1},
                     {QStringLiteral("赵六"), 0, 2, 0, 3}, {QStringLiteral("王领导"), 3, 0, 0, 2}};
    counts.days = 12;
    DutyCountsDialog dialog(counts, {}, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget* table = dialog.高级表格_统计;
    QCOMPARE(shownNames(table), (QStringList{"张三", "李四", "赵六", "王领导"}));

    struct Click {
        int column;
        QStringList names;
    };
    const QList<Click> clicks{{2, {"张三", "李四", "赵六", "王领导"}}, // 白班: 10, 9, 2, 0
                              {2, {"王领导", "赵六", "李四", "张三"}},
                              {0, {"李四", "王领导", "张三", "赵六"}}, // li, wang, zhang, zhao
                              {0, {"赵六", "张三", "王领导", "李四"}},
                              {4, {"赵六", "王领导", "李四", "张三"}}, // 其中周末: 3, 2, 1, 0
                              // 合计: 11, 11, 3, 2, the two of 11 as they stood
                              {5, {"李四", "张三", "王领导", "赵六"}}};
    for (const Click& click : clicks) {
        clickColumnTitle(table, click.column);
        QCOMPARE(shownNames(table), click.names);
    }
    // Each row keeps its own counts.
    for (int r = 0; r < table->rowCount(); ++r) {
        const auto person = std::find_if(counts.people.begin(), counts.people.end(),
                                         [&](const DutyCount& c) { return c.name == table->item(r, 0)->text(); });
        QCOMPARE(QStringList({table->item(r, 0)->text(), table->item(r, 1)->text(), table->item(r, 2)->text(),
                              table->item(r, 3)->text(), table->item(r, 4)->text(), table->item(r, 5)->text()}),
                 dutyCountTexts(*person));
    }
}

// Dragged larger, the window gives the table the room; the line and the
// buttons stay below it, 关闭 at the right.
void DutyCountsDialogTest::resizedWindowGivesTheTableTheRoom()
{
    DutyCountsDialog dialog({}, {[](QWidget*, const DutyCounts&) {}, [](QWidget*, const DutyCounts&) {}}, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // As drawn.
    QCOMPARE(dialog.高级表格_统计->geometry(), QRect(8, 8, 420, 240));
    QCOMPARE(dialog.标签_范围->geometry(), QRect(8, 254, 420, 20));
    QCOMPARE(dialog.按钮_打印->geometry(), QRect(8, 282, 80, 32));
    QCOMPARE(dialog.按钮_导出PDF->geometry(), QRect(96, 282, 100, 32));
    QCOMPARE(dialog.按钮_关闭->geometry(), QRect(348, 282, 80, 32));

    dialog.resize(700, 500);
    QTRY_COMPARE(dialog.高级表格_统计->geometry(), QRect(8, 8, 684, 418));
    QCOMPARE(dialog.标签_范围->geometry(), QRect(8, 432, 684, 20));
    QCOMPARE(dialog.按钮_打印->geometry(), QRect(8, 460, 80, 32));
    QCOMPARE(dialog.按钮_关闭->geometry(), QRect(612, 460, 80, 32));

    // Smaller too, as long as the buttons fit.
    dialog.resize(dialog.minimumSize());
    QTRY_COMPARE(dialog.size(), dialog.minimumSize());
    QVERIFY(dialog.按钮_关闭->geometry().left() >= dialog.按钮_导出PDF->geometry().right());
    QVERIFY(dialog.高级表格_统计->height() > 0);
}

// "导出为 PDF…" of the dialog keeps the counts on paper: the title, the
// range and days, every row in the order the table shows (here sorted by
// name, backwards), read back with pdftotext (poppler-utils).
void DutyCountsDialogTest::countsKeptAsPdf()
{
    RosterFile file({{QStringLiteral("李四"), kStaffPost, kMan}, {QStringLiteral("王领导"), kLeaderPost, kMan}});
    auto w = startMainWindow(file);
    QVERIFY(w);
    ScheduleGrid& grid = w->grid();
    grid.setRowCount(3);
    for (int d = 1; d <= 2; ++d) {
        grid.setCellText(d, 1, QStringLiteral("王领导"));
        grid.setCellText(d, 2, QStringLiteral("李四"));
        grid.setCellText(d, 3, QStringLiteral("李四"));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("统计.pdf"));
    QString proposed;
    SaveDialogHook::setResponder([&](SaveDialogRequest& request) {
        proposed = request.proposedPath;
        return std::optional<QString>(path);
    });
    ScriptedMessages messages;
    whileDutyCountsOpen(*w, [&] { w->showDutyCounts(); }, [&](DutyCountsDialog& dialog) {
        clickColumnTitle(dialog.高级表格_统计, 0);
        clickColumnTitle(dialog.高级表格_统计, 0);
        QTest::mouseClick(dialog.按钮_导出PDF, Qt::LeftButton);
        dialog.reject();
    });
    SaveDialogHook::clear();

    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("值班统计 2016年2月26日至2016年2月27日.pdf"));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QVERIFY2(pdftotext.waitForFinished(30000) && pdftotext.exitCode() == 0, "pdftotext failed (poppler-utils)");
    // The texts in reading order; how pdftotext spaces them is its own.
    QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(text.startsWith(QStringLiteral("值班统计2016年2月26日至2016年2月27日2天"
                                            "姓名值班领导白班夜班其中周末合计"
                                            "王领导20012"
                                            "李四02224")),
             qPrintable(text));
}

void DutyCountsDialogTest::printButtonsCallTheirActionsOnly()
{
    QStringList called;
    const auto noted = [&](const char* what) {
        return [&, what](QWidget* over, const DutyCounts&) {
            called << (qobject_cast<DutyCountsDialog*>(over) ? what : "elsewhere");
        };
    };
    DutyCountsDialog dialog({}, {noted("print"), noted("pdf")}, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.按钮_打印->text(), QStringLiteral("打印…"));
    QCOMPARE(dialog.按钮_导出PDF->text(), QStringLiteral("导出为 PDF…"));
    QVERIFY(dialog.按钮_打印->isVisible());
    QTest::mouseClick(dialog.按钮_打印, Qt::LeftButton);
    QTest::mouseClick(dialog.按钮_导出PDF, Qt::LeftButton);
    QCOMPARE(called, QStringList({"print", "pdf"}));
    QVERIFY(dialog.isVisible());
    dialog.close(); // the title bar's close button
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

QTEST_MAIN(DutyCountsDialogTest)
#include "DutyCountsDialogTest.moc"

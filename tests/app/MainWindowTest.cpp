// The main window as the user first meets it: start-up, its controls, the
// roster list with its delete and clear buttons, and the end.

#include "app/Clock.h"
#include "app/MainWindow.h"
#include "keyring/DatabasePassword.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TableTexts.h"
#include "tests/support/TestSupport.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Two of the three share the name 张三 and differ in post alone, so a deletion that matched people
// by name would take the wrong one or both, and the tests would see it.
const Person kZhang{QStringLiteral("张三"), kStaffPost, kMan};
const Person kLi{QStringLiteral("李四"), kLeaderPost, kWoman};
const Person kZhangLeader{QStringLiteral("张三"), kLeaderPost, kMan};

} // namespace

// Each test makes its own RosterFile first and its window after it. Locals are destroyed in
// reverse order, so the window is gone before the file object it was opened on; keep that order in
// new tests. QtTest runs a slot ending in _data once before its partner, then runs the partner
// once for each row.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpShowsTheWeekFromToday_data();
    void startUpShowsTheWeekFromToday();
    void controlsArePlacedAsDrawn_data();
    void controlsArePlacedAsDrawn();
    void gridIsLaidOutWithFourCentredColumns();
    void windowIsFixedWithCloseButtonOnly();
    void dateBoxesTakeOnly1900To2099_data();
    void dateBoxesTakeOnly1900To2099();
    void rosterListShowsTheStoreInOrder();
    void badRosterFileEndsWithTheMessageOnly_data();
    void badRosterFileEndsWithTheMessageOnly();
    void damagedPageEndsWithTheMessageOnly();
    void emptyRosterOpensNormally();
    void escapeClosesTheWindowWithoutAQuestion_data();
    void escapeClosesTheWindowWithoutAQuestion();

    void deleteRemovesTheSelectedPersonOnly();
    void deleteWithoutSelectionDoesNothing();
    void clearAsksAndActsOnTheAnswer_data();
    void clearAsksAndActsOnTheAnswer();
    void failedDeletionsSayItAndShowTheStore_data();
    void failedDeletionsSayItAndShowTheStore();

private:
    void selectRow(MainWindow& w, int row);
};

// QtTest calls this before every test and again before every data row, so no row starts from the
// settings of the row before.
void MainWindowTest::init()
{
    useTestSeams();
}

// Runs after a failed row too, because a failing QVERIFY or QCOMPARE merely returns from the test
// function. The tests that set the clock or the password do not put them back themselves.
void MainWindowTest::cleanup()
{
    resetTestSeams();
}

// Selects by a real mouse click, as a user would, not through the selection model. The click goes
// to the viewport, since an item view receives its mouse events there. Rows count from 0, so row 2
// is the third person.
void MainWindowTest::selectRow(MainWindow& w, int row)
{
    QTableView* list = w.超级列表框1;
    const QRect cell = cellRect(list, row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

// The week counts both ends, so the end date is today plus 6 days: 28 December 2015 gives 3
// January 2016. In the second row 29 February takes up one of the seven days; without it the end
// would be 4 March. Months and days are written without a leading zero.
void MainWindowTest::startUpShowsTheWeekFromToday_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("endDate");
    QTest::addColumn<QStringList>("dates");
    QTest::newRow("over the new year") << QDate(2015, 12, 28) << QDate(2016, 1, 3)
                                       << QStringList{"2015年12月28日", "2015年12月29日", "2015年12月30日",
                                                      "2015年12月31日", "2016年1月1日", "2016年1月2日",
                                                      "2016年1月3日"};
    QTest::newRow("over a leap day") << QDate(2016, 2, 26) << QDate(2016, 3, 3)
                                     << QStringList{"2016年2月26日", "2016年2月27日", "2016年2月28日",
                                                    "2016年2月29日", "2016年3月1日", "2016年3月2日",
                                                    "2016年3月3日"};
}

void MainWindowTest::startUpShowsTheWeekFromToday()
{
    QFETCH(QDate, today);
    QFETCH(QDate, endDate);
    QFETCH(QStringList, dates);
    // The clock has to be set before the window is made, because the window takes its dates at
    // start-up. The time is not midnight, so the checks below can tell the start box, which keeps
    // the time of day, from the end box, which stands at 0:00.
    Clock::setNowForTests(QDateTime(today, QTime(9, 41, 7)));
    RosterFile file({kZhang});
    auto w = startMainWindow(file);
    QVERIFY(w);

    QCOMPARE(w->日期框_开始->date(), today);
    QCOMPARE(w->日期框_开始->time(), QTime(9, 41, 7));
    QCOMPARE(w->日期框_结束->dateTime(), QDateTime(endDate, QTime(0, 0)));
    ScheduleGrid& grid = w->grid();
    // Row 0 holds the titles and rows 1 to 7 the days, hence 8 rows and a loop from 1. The three
    // columns beside each date must be empty until a schedule is made.
    QCOMPARE(grid.rowCount(), 8);
    QStringList shown;
    for (int r = 1; r < 8; ++r) {
        shown << grid.cellText(r, 0);
        for (int c = 1; c < 4; ++c)
            QCOMPARE(grid.cellText(r, c), QString());
    }
    QCOMPARE(shown, dates);
    QVERIFY(w->选择框1->isChecked());
}

// Positions are relative to each control's parent, as QWidget::geometry() gives them. An empty
// text marks a control whose text is not compared.
void MainWindowTest::controlsArePlacedAsDrawn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("分组框1") << "分组框1" << QRect(4, 6, 228, 330) << "值班人员";
    QTest::newRow("超级列表框1") << "超级列表框1" << QRect(5, 18, 215, 280) << "";
    QTest::newRow("按钮_添加") << "按钮_添加" << QRect(8, 302, 40, 24) << "添加";
    QTest::newRow("按钮_删除") << "按钮_删除" << QRect(61, 302, 40, 24) << "删除";
    QTest::newRow("按钮_清空") << "按钮_清空" << QRect(114, 302, 40, 24) << "清空";
    QTest::newRow("按钮_导入") << "按钮_导入" << QRect(168, 302, 40, 24) << "导入";
    QTest::newRow("标签2") << "标签2" << QRect(240, 6, 64, 24) << "开始日期：";
    QTest::newRow("日期框_开始") << "日期框_开始" << QRect(305, 8, 112, 24) << "";
    QTest::newRow("标签1") << "标签1" << QRect(429, 6, 64, 24) << "结束日期：";
    QTest::newRow("日期框_结束") << "日期框_结束" << QRect(493, 8, 112, 24) << "";
    QTest::newRow("高级表格1") << "高级表格1" << QRect(240, 39, 368, 257) << "";
    QTest::newRow("选择框1") << "选择框1" << QRect(256, 307, 104, 24) << "女性不上夜班";
    QTest::newRow("按钮_排班") << "按钮_排班" << QRect(376, 300, 80, 32) << "排班";
    QTest::newRow("按钮_导出") << "按钮_导出" << QRect(472, 300, 80, 32) << "导出";
}

void MainWindowTest::controlsArePlacedAsDrawn()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    RosterFile file;
    auto w = startMainWindow(file);
    QVERIFY(w);
    // Looks the control up by its object name, so renaming a control's object breaks its row here.
    auto* control = w->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), geometry);
    // The whole control must lie within its parent, otherwise a part of it would be cut off on the
    // screen.
    QVERIFY(QRect(QPoint(0, 0), control->parentWidget()->size()).contains(control->geometry()));
    // QAbstractButton covers the check box as well as the push buttons, so the test for default
    // buttons needs the narrower cast inside. A list, a date box or the grid matches none of the
    // branches and has only its place checked.
    if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        QCOMPARE(b->text(), text);
        if (auto* push = qobject_cast<QPushButton*>(b))
            QVERIFY(!push->isDefault() && !push->autoDefault());
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        QCOMPARE(l->text(), text);
    } else if (auto* g = qobject_cast<QGroupBox*>(control)) {
        QCOMPARE(g->title(), text);
    }
}

// The titles are ordinary cells of row 0, so they are read with cellText() and not from a header.
// The roster is empty here, as the layout must not depend on it.
void MainWindowTest::gridIsLaidOutWithFourCentredColumns()
{
    RosterFile file;
    auto w = startMainWindow(file);
    QVERIFY(w);
    ScheduleGrid& grid = w->grid();
    QCOMPARE(grid.columnCount(), 4);
    const int widths[] = {100, 70, 70, 70};
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(grid.cellText(0, c), kColumnTitles[c]);
        QCOMPARE(w->高级表格1->columnWidth(c), widths[c]);
        // The mask drops the vertical part of the alignment, so only the horizontal centring is
        // tested, for the title row too.
        for (int r = 0; r < grid.rowCount(); ++r)
            QCOMPARE(grid.cellAlignment(r, c) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
    // The user may type into the grid, unlike the roster list, which allows no editing.
    QVERIFY(w->高级表格1->editTriggers() != QAbstractItemView::NoEditTriggers);
}

void MainWindowTest::windowIsFixedWithCloseButtonOnly()
{
    RosterFile file;
    auto w = startMainWindow(file);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("值班周安排表"));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
    const QRect screen = w->screen()->geometry();
    // The position is worked out from a size of 617 by 370 and the whole screen, not the area left
    // free by a taskbar. The halves are cut to whole numbers: on a screen 800 wide, 183 / 2 gives
    // 91.
    QCOMPARE(w->pos(), QPoint((screen.width() - 617) / 2, (screen.height() - 370) / 2));
}

// 1900 and 2099 are the last years allowed at each end, and 1899 and 2100 the first ones outside.
// Qt's own default limits for such a box lie in 1752 and 9999, so those two rows fail if the
// window's limits are not set.
void MainWindowTest::dateBoxesTakeOnly1900To2099_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typedYear");
    QTest::addColumn<int>("year");
    for (const char* box : {"日期框_开始", "日期框_结束"}) {
        const QString b = QString::fromUtf8(box);
        QTest::newRow(qPrintable(b + " 1900")) << b << "1900" << 1900;
        QTest::newRow(qPrintable(b + " 2099")) << b << "2099" << 2099;
        QTest::newRow(qPrintable(b + " 1899")) << b << "1899" << 0;
        QTest::newRow(qPrintable(b + " 2100")) << b << "2100" << 0;
        QTest::newRow(qPrintable(b + " 9999")) << b << "9999" << 0;
        QTest::newRow(qPrintable(b + " 1752")) << b << "1752" << 0;
    }
}

// A year typed over the year of the date: inside the range it is taken,
// outside it is refused and the date stays what it was (year 0 here).
void MainWindowTest::dateBoxesTakeOnly1900To2099()
{
    QFETCH(QString, box);
    QFETCH(QString, typedYear);
    QFETCH(int, year);
    RosterFile file({kZhang});
    auto w = startMainWindow(file);
    QVERIFY(w);
    auto* edit = w->findChild<QDateTimeEdit*>(box);
    QCOMPARE(edit->minimumDate(), QDate(1900, 1, 1));
    QCOMPARE(edit->maximumDate(), QDate(2099, 12, 31));
    // The pop-up calendar must keep the same limits, or a date could be picked there that the box
    // refuses when typed.
    QCOMPARE(edit->calendarWidget()->minimumDate(), QDate(1900, 1, 1));
    QCOMPARE(edit->calendarWidget()->maximumDate(), QDate(2099, 12, 31));
    const QDate before = edit->date();
    edit->setFocus();
    // With the year section selected, the typed digits replace the year and leave month and day
    // alone.
    edit->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(edit, typedYear);
    QTest::keyClick(edit, Qt::Key_Enter);
    w->按钮_排班->setFocus(); // leaving the box ends the editing
    // From 3 March 2016, typing 1900 must give 3 March 1900, while 1899 must leave 3 March 2016.
    // The starting day has to exist in the typed year: a 29 February would make the expected date
    // invalid for 1900 and 2099.
    QCOMPARE(edit->date(), year ? QDate(year, before.month(), before.day()) : before);
}

// The third person has neither post nor sex, and must show as a row with two empty cells rather
// than be left out.
void MainWindowTest::rosterListShowsTheStoreInOrder()
{
    RosterFile file({kZhang, kLi, {QStringLiteral("王五"), QString(), QString()}});
    auto w = startMainWindow(file);
    QVERIFY(w);
    QTableView* list = w->超级列表框1;
    QCOMPARE(list->model()->columnCount(), 3);
    const QStringList titles{"姓名", "职务", "性别"};
    const int widths[] = {60, 60, 50};
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(list->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        QCOMPARE(list->columnWidth(c), widths[c]);
    }
    QCOMPARE(columnTexts(list, 0), QStringList({"张三", "李四", "王五"}));
    QCOMPARE(columnTexts(list, 1), QStringList({kStaffPost, kLeaderPost, ""}));
    QCOMPARE(columnTexts(list, 2), QStringList({kMan, kWoman, ""}));
    QCOMPARE(w->rosterCount(), 3);
    QVERIFY(list->showGrid());
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    // Nothing is selected at start-up, so 删除 has no one to act on until the user picks a row.
    QVERIFY(selectedCells(list).isEmpty());
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The words are keys for the branches in the test. "damaged" has no branch of its own and falls to
// the last else, as would a new word that nobody added a branch for.
void MainWindowTest::badRosterFileEndsWithTheMessageOnly_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("missing") << "missing";
    QTest::newRow("zero bytes") << "empty";
    QTest::newRow("a directory of that name") << "directory";
    QTest::newRow("wrong password") << "password";
    QTest::newRow("damaged") << "damaged";
    QTest::newRow("no roster table") << "no table";
}

void MainWindowTest::badRosterFileEndsWithTheMessageOnly()
{
    QFETCH(QString, damage);
    RosterFile file({kZhang});
    // The file is made whole first and spoiled afterwards; the password too is changed only once
    // the file exists. SQLite by itself opens a file of zero bytes as an empty database, so a
    // successful open is not enough to accept the roster.
    if (damage == QLatin1String("missing"))
        QFile::remove(file.path());
    else if (damage == QLatin1String("password"))
        DatabasePassword::setForTests(QStringLiteral("kqt7.3"));
    else if (damage == QLatin1String("no table"))
        file.exec(QStringLiteral("DROP TABLE 值班人员; CREATE TABLE other (x TEXT)"));
    else if (damage == QLatin1String("empty"))
        QVERIFY(QFile(file.path()).resize(0));
    else if (damage == QLatin1String("directory"))
        QVERIFY(QFile::remove(file.path()) && QDir().mkdir(file.path()));
    else {
        // The file object closes at the end of this branch, which writes its buffer out before the
        // window tries the file.
        QFile f(file.path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
    }
    // Must exist before the window is prepared, so that the message shown during start-up is
    // recorded.
    ScriptedMessages messages;
    MainWindow w;
    QVERIFY(!prepareMainWindow(w, file.path()));
    // The whole list is compared, so a second message fails the test just as a missing one does.
    QCOMPARE(messages.shown, QList<ShownMessage>({{QStringLiteral("载入人员表失败！"), kButtonsOk, QStringLiteral("信息：")}}));
    QVERIFY(!w.isVisible());
    // The grid and the end date were prepared before the file was tried.
    QCOMPARE(w.grid().columnCount(), 4);
    // This test sets no clock, so the date rests on what init() put in force.
    QCOMPARE(w.日期框_结束->date(), QDate(2016, 3, 3));
}

// A roster of 2,000 people with 16 bytes damaged in one page, for every
// page in turn: the table's, the index's and the schema's. SQLite's own
// check finds each (an encrypted page no longer matches its checksum), so
// each is a file that cannot be opened, even where the table alone would
// still read: the message alone, no window, and the file as it was.
void MainWindowTest::damagedPageEndsWithTheMessageOnly()
{
    QList<Person> people;
    // Every fifth person is a leader and every third a woman: 400 and 666 of the 2,000.
    for (int i = 1; i <= 2000; ++i)
        people << Person{QStringLiteral("人%1").arg(i), i % 5 ? kStaffPost : kLeaderPost, i % 3 ? kMan : kWoman};
    RosterFile file(people);
    // The good bytes and the page count are taken once, before any damage. Pages are numbered from
    // 1, as SQLite does.
    const QByteArray good = file.bytes();
    const int pages = file.pageCount();
    for (int page = 1; page <= pages; ++page) {
        {
            // Puts the good file back so that each round has just one damaged page. The inner
            // block closes the file, and so writes it out, before damagePage() touches it.
            QFile f(file.path());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(good) == good.size());
        }
        file.damagePage(page);
        // Taken after the damage, to show below that the refused start-up wrote nothing to the
        // file.
        const QByteArray damaged = file.bytes();
        ScriptedMessages messages;
        MainWindow w;
        // The loop has no data rows to name a failing case, so the message has to carry the page
        // number.
        QVERIFY2(!prepareMainWindow(w, file.path()), qPrintable(QStringLiteral("page %1 was not refused").arg(page)));
        QCOMPARE(messages.shown,
                 QList<ShownMessage>({{QStringLiteral("载入人员表失败！"), kButtonsOk, QStringLiteral("信息：")}}));
        QVERIFY(!w.isVisible());
        // People read before the damage was met must not stay in the list.
        QCOMPARE(w.rosterCount(), 0);
        QVERIFY2(file.bytes() == damaged, qPrintable(QStringLiteral("page %1 was written").arg(page)));
        // SQLite puts its rollback journal beside the database under this name; one left behind
        // would mean that a write had been begun.
        QVERIFY(!QFile::exists(file.path() + QStringLiteral("-journal")));
    }
}

// A roster table without rows is valid, unlike a file without the table: the window opens and no
// message appears.
void MainWindowTest::emptyRosterOpensNormally()
{
    RosterFile file;
    ScriptedMessages messages;
    auto w = startMainWindow(file);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->rosterCount(), 0);
    QVERIFY(messages.shown.isEmpty());
}

void MainWindowTest::escapeClosesTheWindowWithoutAQuestion_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("a button") << "按钮_排班";
    QTest::newRow("the roster list") << "超级列表框1";
    QTest::newRow("the grid") << "高级表格1";
    QTest::newRow("the check box") << "选择框1";
}

// The key goes to the control with the focus, which sees it before the window does. Each row
// therefore checks that this kind of control does not keep Escape for itself.
void MainWindowTest::escapeClosesTheWindowWithoutAQuestion()
{
    QFETCH(QString, focus);
    RosterFile file({kZhang});
    ScriptedMessages messages;
    auto w = startMainWindow(file);
    QVERIFY(w);
    auto* control = w->findChild<QWidget*>(focus);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QVERIFY(messages.shown.isEmpty());
}

// Two people share a name: only the selected one goes, from list and store.
void MainWindowTest::deleteRemovesTheSelectedPersonOnly()
{
    RosterFile file({kZhang, kLi, kZhangLeader});
    ScriptedMessages messages;
    auto w = startMainWindow(file);
    QVERIFY(w);
    // Row 2 is the second 张三, the leader; the 张三 in row 0 must stay.
    selectRow(*w, 2);
    QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
    QCOMPARE(columnTexts(w->超级列表框1, 0), QStringList({"张三", "李四"}));
    QCOMPARE(file.rows(), QList<Person>({kZhang, kLi}));
    // If the selection moved on to a neighbour, the second press below would delete a person the
    // user never chose.
    QVERIFY(selectedCells(w->超级列表框1).isEmpty());

    // A second press has nothing selected and does nothing.
    QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
    QCOMPARE(file.rows().size(), 2);

    // The rows move up after each deletion, so row 0 is first 张三 and then 李四, and the roster ends
    // empty. No message comes at any step: 删除 does not ask, while 清空 does.
    selectRow(*w, 0);
    QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
    selectRow(*w, 0);
    QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
    QCOMPARE(w->rosterCount(), 0);
    QVERIFY(file.rows().isEmpty());
    QVERIFY(messages.shown.isEmpty());
}

// List and file are both checked, since either could change without the other.
void MainWindowTest::deleteWithoutSelectionDoesNothing()
{
    RosterFile file({kZhang, kLi});
    ScriptedMessages messages;
    auto w = startMainWindow(file);
    QVERIFY(w);
    QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
    QCOMPARE(w->rosterCount(), 2);
    QCOMPARE(file.rows().size(), 2);
    QVERIFY(messages.shown.isEmpty());
}

void MainWindowTest::clearAsksAndActsOnTheAnswer_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("yes") << int(kResultYes) << 0;
    QTest::newRow("no") << int(kResultNo) << 2;
}

// The scripted answer stands in for the user's click. The question must be the only message,
// whichever answer is given, and the list and the file must agree afterwards.
void MainWindowTest::clearAsksAndActsOnTheAnswer()
{
    QFETCH(int, answer);
    QFETCH(int, left);
    RosterFile file({kZhang, kLi});
    ScriptedMessages messages({answer});
    auto w = startMainWindow(file);
    QVERIFY(w);
    QTest::mouseClick(w->按钮_清空, Qt::LeftButton);
    QCOMPARE(messages.shown,
             QList<ShownMessage>({{QStringLiteral("这将删除所有记录，并且不能恢复，是否确定删除"), kButtonsYesNo,
                                   QStringLiteral("删除确认")}}));
    QCOMPARE(w->rosterCount(), left);
    QCOMPARE(file.rows().size(), left);
}

void MainWindowTest::failedDeletionsSayItAndShowTheStore_data()
{
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("view"); // the table a view; else the file write-protected
    QTest::newRow("delete, write-protected") << false << false;
    QTest::newRow("clear, write-protected") << true << false;
    QTest::newRow("delete, a view") << false << true;
    QTest::newRow("clear, a view") << true << true;
}

void MainWindowTest::failedDeletionsSayItAndShowTheStore()
{
    QFETCH(bool, clear);
    QFETCH(bool, view);
    // Only the write-protected rows depend on file permissions, so the view rows run in any case.
    if (!view)
        SKIP_UNLESS_PERMISSIONS_HOLD();
    RosterFile file({kZhang, kLi});
    // SQLite can read a view but refuses to delete from one that has no trigger for it. The window
    // therefore loads the roster normally and fails only at the deletion.
    if (view)
        file.exec(QStringLiteral("ALTER TABLE 值班人员 RENAME TO 名单; CREATE VIEW 值班人员 AS SELECT * FROM 名单;"));
    else
        file.writeProtect();
    // The answer serves the question of 清空; 删除 asks nothing and leaves it unused.
    ScriptedMessages messages({kResultYes});
    auto w = startMainWindow(file);
    QVERIFY(w);
    if (clear) {
        QTest::mouseClick(w->按钮_清空, Qt::LeftButton);
    } else {
        selectRow(*w, 1);
        QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
    }
    QCOMPARE(messages.texts().last(), QStringLiteral("删除失败！"));
    // 清空 shows its question and then the failure, which makes 2; 删除 shows the failure alone.
    QCOMPARE(messages.texts().size(), clear ? 2 : 1);
    QCOMPARE(messages.shown.last().caption, QStringLiteral("信息："));
    // After a failure the list must still show both people, because the file still holds them.
    QCOMPARE(columnTexts(w->超级列表框1, 0), QStringList({"张三", "李四"}));
    QCOMPARE(file.rows().size(), 2);
}

// The class is declared in a .cpp file, so the code moc makes for it is included here, after the
// declaration. Without it the class does not link.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"

// A screen reader can tell every control apart, and every feature works
// from the keyboard: names and roles through Qt's accessibility interface,
// the keyboard paths with key events on the real windows.

#include "app/MainWindow.h"
#include "roster/AddPersonDialog.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalWindow.h"
#include "tests/support/TableTexts.h"
#include "tests/support/TestSupport.h"
#include "ui/CommonDialog.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <functional>

namespace {

// 李四 is the one leader and the one woman among the three. A file with 张三 and 李四 therefore has both
// posts filled, and its staff set holds a single man. The tests compare whole Person values and
// list positions, so a change here alters the expected rows further down.
const Person kZhang{QStringLiteral("张三"), kStaffPost, kMan};
const Person kLi{QStringLiteral("李四"), kLeaderPost, kWoman};
const Person kWang{QStringLiteral("王五"), kStaffPost, kMan};

// The named control that holds the keyboard focus (a date box's focus sits
// in its line edit).
QString focusedName()
{
    // The walk starts at the widget with the focus and climbs until it meets an object name of the
    // program's own. Names beginning with qt_ belong to Qt's inner parts, such as a spin box's
    // line edit, and are passed over.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    // Reached when nothing has the focus or no widget on the way up has a usable name. The empty
    // text then fails the comparison with a control's name.
    return QString();
}

void pressOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The focus is looked up at each call, so a run of calls follows it: after a Tab, the next key
    // goes to the control that Tab reached.
    QWidget* focused = QApplication::focusWidget();
    QVERIFY2(focused, "nothing has the focus");
    QTest::keyClick(focused, key, modifiers);
}

// Collects what the "labelled by" relation of a control points at. Callers compare the result by
// pointer, which works because Qt caches one accessible interface per object and hands out the
// same one on later queries.
QList<QAccessibleInterface*> labelsOf(QWidget* control)
{
    QList<QAccessibleInterface*> labels;
    for (const auto& relation : QAccessible::queryAccessibleInterface(control)->relations(QAccessible::Label))
        labels << relation.first;
    return labels;
}

} // namespace

// QtTest calls the private slots by name: init and cleanup run around each test, once per data
// row, and a slot ending in _data fills the table for the test it is named after. The class has no
// fields; windows, dialogs and roster files are locals of each test, destroyed when it returns.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsTellWhatTheyAre_data();
    void controlsTellWhatTheyAre();
    void labelsNameTheirControls_data();
    void labelsNameTheirControls();
    void tablesReadCellsWithTheirHeadings();
    void dialogFieldsTellWhatTheyAre();

    void tabGoesThroughTheWindowInOrder();
    void clickOnALabelFocusesItsControl();
    void arrowKeysChooseAPerson();
    void deleteKeyIsTheDeleteButton();
    void spacePressesButtonsAndTicksTheBox();
    void calendarOpensFromTheKeyboard_data();
    void calendarOpensFromTheKeyboard();
    void gridIsEditedFromTheKeyboard();
    void messageBoxesAreAnsweredFromTheKeyboard_data();
    void messageBoxesAreAnsweredFromTheKeyboard();
    void addDialogWorksFromTheKeyboard();
    void fileDialogIsCancelledFromTheKeyboard();
};

void AccessibilityTest::init()
{
    useTestSeams();
}

// Runs after a failed test too. A failing QVERIFY or QCOMPARE returns from the test at once, so
// the hooks are cleared here and not at the end of each test, where a failure would skip it.
void AccessibilityTest::cleanup()
{
    MessageBoxHook::clear();
    FileDialogHook::clear();
    resetTestSeams();
}

void AccessibilityTest::controlsTellWhatTheyAre_data()
{
    // The control column is an object name, used with findChild; the name column is what a screen
    // reader is given. The last column tells whether a description must be present or must be
    // missing.
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("described");
    QTest::newRow("分组框1") << "分组框1" << int(QAccessible::Grouping) << "值班人员" << false;
    // The list shares the name 值班人员 with the group box in the row above. The role, Table against
    // Grouping, and the description are what tell the two apart.
    QTest::newRow("超级列表框1") << "超级列表框1" << int(QAccessible::Table) << "值班人员" << true;
    QTest::newRow("按钮_添加") << "按钮_添加" << int(QAccessible::Button) << "添加" << false;
    QTest::newRow("按钮_删除") << "按钮_删除" << int(QAccessible::Button) << "删除" << false;
    QTest::newRow("按钮_清空") << "按钮_清空" << int(QAccessible::Button) << "清空" << false;
    QTest::newRow("按钮_导入") << "按钮_导入" << int(QAccessible::Button) << "导入" << false;
    // Qt reports a date box as a spin box. The expected name is the purpose of the box and not its
    // date, so it stays the same when the date changes.
    QTest::newRow("日期框_开始") << "日期框_开始" << int(QAccessible::SpinBox) << "开始日期" << true;
    QTest::newRow("日期框_结束") << "日期框_结束" << int(QAccessible::SpinBox) << "结束日期" << true;
    QTest::newRow("高级表格1") << "高级表格1" << int(QAccessible::Table) << "值班表" << true;
    QTest::newRow("选择框1") << "选择框1" << int(QAccessible::CheckBox) << "女性不上夜班" << false;
    QTest::newRow("按钮_排班") << "按钮_排班" << int(QAccessible::Button) << "排班" << false;
    QTest::newRow("按钮_导出") << "按钮_导出" << int(QAccessible::Button) << "导出" << false;
}

void AccessibilityTest::controlsTellWhatTheyAre()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(bool, described);
    RosterFile file({kZhang});
    auto w = startMainWindow(file);
    QVERIFY(w);
    auto* widget = w->findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface && iface->isValid());
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // Compares presence in both directions: a control listed with false fails as soon as it gains
    // a description. The wording itself is left free.
    QCOMPARE(!iface->text(QAccessible::Description).isEmpty(), described);
    // The group box is the one role let off, since it cannot take the focus itself; the other
    // controls in the table must be reachable.
    QVERIFY(iface->state().focusable || role == QAccessible::Grouping);
}

void AccessibilityTest::labelsNameTheirControls_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("control");
    // The label numbers run against the order of the dates: 标签2 belongs to the start date and 标签1
    // to the end date.
    QTest::newRow("开始日期") << "标签2" << "日期框_开始";
    QTest::newRow("结束日期") << "标签1" << "日期框_结束";
}

void AccessibilityTest::labelsNameTheirControls()
{
    QFETCH(QString, label);
    QFETCH(QString, control);
    RosterFile file;
    auto w = startMainWindow(file);
    QVERIFY(w);
    auto* l = w->findChild<QLabel*>(label);
    auto* c = w->findChild<QWidget*>(control);
    QCOMPARE(l->buddy(), c);
    // The whole list is compared, so a second label on the same date box fails as well as a
    // missing one. The buddy check above covers Qt's own link, this one what assistive tools are
    // told.
    QCOMPARE(labelsOf(c), QList<QAccessibleInterface*>{QAccessible::queryAccessibleInterface(l)});
    QCOMPARE(int(QAccessible::queryAccessibleInterface(l)->role()), int(QAccessible::StaticText));
}

// Headings are column headers, and every cell names the heading above it.
void AccessibilityTest::tablesReadCellsWithTheirHeadings()
{
    // Two people are needed because the headings are checked on cells of row 1, the second row of
    // the list.
    RosterFile file({kZhang, kLi});
    auto w = startMainWindow(file);
    QVERIFY(w);
    struct Case {
        QTableView* table;
        QStringList headings;
        QString firstCell;
    };
    // In the accessible table row 0 is the first row below the headings. For the schedule that is
    // ScheduleGrid's row 1, the first day, which is why a date is expected there and not the title
    // 日期.
    for (const Case& c : {Case{w->超级列表框1, {"姓名", "职务", "性别"}, "张三"},
                          Case{w->高级表格1, kColumnTitles, "2016年2月26日"}}) {
        QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(c.table)->tableInterface();
        QVERIFY(table);
        // Three columns for the list and four for the schedule. The ScheduleGrid constructor
        // starts with five columns, so this also shows that the window has since laid out the
        // columns by their titles.
        QCOMPARE(table->columnCount(), int(c.headings.size()));
        QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), c.firstCell);
        for (int col = 0; col < table->columnCount(); ++col) {
            QAccessibleTableCellInterface* cell = table->cellAt(1, col)->tableCellInterface();
            QVERIFY(cell);
            const QList<QAccessibleInterface*> headers = cell->columnHeaderCells();
            // Exactly one header per cell: with none a cell would be read without its meaning,
            // with two the first might not be the heading above it.
            QCOMPARE(headers.size(), 1);
            QCOMPARE(int(headers[0]->role()), int(QAccessible::ColumnHeader));
            QCOMPARE(headers[0]->text(QAccessible::Name), c.headings[col]);
        }
    }
}

void AccessibilityTest::dialogFieldsTellWhatTheyAre()
{
    RosterFile file;
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    // The dialog is built directly on an opened roster, without a main window and without an
    // owner, and shown with show(), so the test goes on while it is open.
    AddPersonDialog dialog(roster.mainSet, roster.fileCheck, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    struct Case {
        QLabel* label;
        QWidget* control;
        QAccessible::Role role;
        QString name;
    };
    for (const Case& c : {Case{dialog.标签1, dialog.编辑框_姓名, QAccessible::EditableText, "姓名"},
                          Case{dialog.标签2, dialog.组合框_职务, QAccessible::ComboBox, "职务"},
                          Case{dialog.标签3, dialog.组合框_性别, QAccessible::ComboBox, "性别"}}) {
        QCOMPARE(c.label->buddy(), c.control);
        // The name is set apart from the label's text, which is spaced out and ends in a colon for
        // the eye: 姓  名： is drawn, 姓名 is read out.
        QCOMPARE(c.control->accessibleName(), c.name);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.control);
        QCOMPARE(iface->role(), c.role);
        // Qt names a drop-down list by its chosen item on Linux and leaves
        // the label to the "labelled by" relation below.
        if (c.role == QAccessible::ComboBox)
            QCOMPARE(iface->text(QAccessible::Value), qobject_cast<QComboBox*>(c.control)->currentText());
        else
            QCOMPARE(iface->text(QAccessible::Name), c.name);
        QCOMPARE(labelsOf(c.control), QList<QAccessibleInterface*>{QAccessible::queryAccessibleInterface(c.label)});
    }
    // The texts a sighted user sees stay as drawn.
    QCOMPARE(dialog.标签1->text(), QStringLiteral("姓  名："));
    QCOMPARE(QAccessible::queryAccessibleInterface(&dialog)->text(QAccessible::Name), QStringLiteral("添加"));
}

void AccessibilityTest::tabGoesThroughTheWindowInOrder()
{
    RosterFile file({kZhang});
    auto w = startMainWindow(file);
    QVERIFY(w);
    // Eleven stops. Both tables count as one stop each, so Tab has to leave them, whereas a
    // QTableView by default uses Tab to step from cell to cell.
    const QStringList order{"超级列表框1", "按钮_添加", "按钮_删除", "按钮_清空", "按钮_导入", "日期框_开始",
                            "日期框_结束", "高级表格1", "选择框1", "按钮_排班", "按钮_导出"};
    QCOMPARE(focusedName(), order.first());
    QStringList forward{focusedName()};
    // Eleven presses, one more than it takes to reach the last control. The extra press has to
    // wrap from 按钮_导出 to the list, giving twelve names in all.
    for (int i = 1; i <= order.size(); ++i) {
        pressOnFocus(Qt::Key_Tab);
        forward << focusedName();
    }
    QCOMPARE(forward, order + QStringList{order.first()});

    // The forward round has ended on the first control, so this one starts there. Its first
    // Shift+Tab wraps to 按钮_导出, and ten more lead back to the list.
    QStringList backward{focusedName()};
    for (int i = 1; i <= order.size(); ++i) {
        pressOnFocus(Qt::Key_Backtab, Qt::ShiftModifier);
        backward << focusedName();
    }
    QStringList reversed(order.rbegin(), order.rend());
    // The first control stands at both ends: once as the starting point, once as the last entry of
    // the reversed order.
    QCOMPARE(backward, QStringList{order.first()} + reversed);
}

void AccessibilityTest::clickOnALabelFocusesItsControl()
{
    RosterFile file;
    auto w = startMainWindow(file);
    QVERIFY(w);
    // A plain QLabel passes the focus to its buddy on its shortcut key but not on a mouse click,
    // so the click needs handling by the program. The end date is clicked first, then the start
    // date, so that each click has to move the focus.
    QTest::mouseClick(w->标签1, Qt::LeftButton);
    QCOMPARE(focusedName(), QStringLiteral("日期框_结束"));
    QTest::mouseClick(w->标签2, Qt::LeftButton);
    QCOMPARE(focusedName(), QStringLiteral("日期框_开始"));

    OpenedRoster roster;
    QVERIFY(roster.open(file));
    AddPersonDialog dialog(roster.mainSet, roster.fileCheck, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The main window is still open, and QApplication::focusWidget() speaks for the active window.
    // Without this the checks below could see the main window's focus.
    QApplication::setActiveWindow(&dialog);
    // The name box comes last. It has the focus when the dialog opens from the window, so clicking
    // its label first would prove nothing.
    for (auto [label, control] : {std::pair<QLabel*, QWidget*>{dialog.标签3, dialog.组合框_性别},
                                  {dialog.标签2, dialog.组合框_职务}, {dialog.标签1, dialog.编辑框_姓名}}) {
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), control);
    }
    // Moving the focus by label must not count as an edit.
    QVERIFY(!dialog.contentChanged());
}

// Up and Down move from person to person; Left and Right stay on the person,
// Home and End go to the first and the last; Space chooses the focused one.
void AccessibilityTest::arrowKeysChooseAPerson()
{
    RosterFile file({kZhang, kLi, kWang});
    auto w = startMainWindow(file);
    QVERIFY(w);
    QTableView* list = w->超级列表框1;
    QCOMPARE(QApplication::focusWidget(), list);
    // Gives the row when exactly one cell is selected and it lies in the first column, else -1. A
    // selection of several cells or in another column therefore fails like a missing one.
    auto selected = [&] {
        const QModelIndexList cells = selectedCells(list);
        return cells.size() == 1 && cells[0].column() == 0 ? cells[0].row() : -1;
    };
    QCOMPARE(selected(), -1);
    struct Step {
        Qt::Key key;
        int row;
    };
    // Each step starts where the last one ended. Right leaves the row at 1, the second Down on row
    // 2 has nowhere further to go and stays, and PageUp returns from 2 to 0 because all three rows
    // fit one page.
    for (const Step& s : {Step{Qt::Key_Space, 0}, Step{Qt::Key_Down, 1}, Step{Qt::Key_Right, 1},
                          Step{Qt::Key_Right, 1}, Step{Qt::Key_Down, 2}, Step{Qt::Key_Down, 2},
                          Step{Qt::Key_Left, 2}, Step{Qt::Key_Up, 1}, Step{Qt::Key_Home, 0},
                          Step{Qt::Key_End, 2}, Step{Qt::Key_PageUp, 0}}) {
        QTest::keyClick(list, s.key);
        QCOMPARE(selected(), s.row);
        // The current cell is checked apart from the selection: Left and Right could move it to
        // another column while the selected cell stays put.
        QCOMPARE(list->currentIndex().column(), 0);
    }
}

// The same handler as the button: the selected person leaves list and store,
// and with nothing selected the key does nothing.
void AccessibilityTest::deleteKeyIsTheDeleteButton()
{
    RosterFile file({kZhang, kLi, kWang});
    ScriptedMessages messages;
    auto w = startMainWindow(file);
    QVERIFY(w);
    QTableView* list = w->超级列表框1;
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(file.rows().size(), 3);
    // Nothing is selected yet, but the current cell is already on the first row, so Down selects
    // row 1. That is 李四, and 张三 and 王五 remain.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(columnTexts(list), QStringList({"张三", "王五"}));
    QCOMPARE(file.rows(), QList<Person>({kZhang, kWang}));
    // The selection must not slide to a neighbour after a deletion, or a second press of Delete
    // would remove a person nobody chose.
    QVERIFY(selectedCells(list).isEmpty());
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(file.rows().size(), 2);
    // Deleting one person asks no question, unlike 清空, so no message may have been recorded.
    QVERIFY(messages.shown.isEmpty());
}

void AccessibilityTest::spacePressesButtonsAndTicksTheBox()
{
    RosterFile file({kZhang, kLi});
    // The one scripted answer is for the question 清空 asks. No keeps both people, whom the press of
    // 排班 at the end still needs.
    ScriptedMessages messages({kResultNo});
    auto w = startMainWindow(file);
    QVERIFY(w);
    w->按钮_清空->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->按钮_清空, Qt::Key_Space);
    QCOMPARE(messages.texts(), QList<QString>({QStringLiteral("这将删除所有记录，并且不能恢复，是否确定删除")}));
    QCOMPARE(w->rosterCount(), 2);

    w->选择框1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->选择框1, Qt::Key_Space);
    // The box starts ticked: the first Space clears it and the second ticks it again.
    QVERIFY(!w->选择框1->isChecked());
    QTest::keyClick(w->选择框1, Qt::Key_Space);
    QVERIFY(w->选择框1->isChecked());

    w->按钮_排班->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->按钮_排班, Qt::Key_Space);
    // Row 1 is the first day. 李四 is the only leader and 张三 the only staff member, so he gets the
    // day shift and, as the turn wraps, the night as well. No woman stands on a night, so the
    // night-shift rule would have nothing to exchange.
    QCOMPARE(w->grid().cellText(1, 1), QStringLiteral("李四"));
    QCOMPARE(w->grid().cellText(1, 2), QStringLiteral("张三"));
}

void AccessibilityTest::calendarOpensFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
}

// The calendar opens on the key and takes a day from the arrow keys and
// Enter; Esc closes it again and leaves the window open.
void AccessibilityTest::calendarOpensFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    RosterFile file;
    auto w = startMainWindow(file);
    QVERIFY(w);
    QDateTimeEdit* box = w->日期框_开始;
    // Qt gives a calendar here only while the box has its calendar popup switched on; otherwise
    // the pointer is null.
    QCalendarWidget* calendar = box->calendarWidget();
    box->setFocus(Qt::TabFocusReason);

    pressOnFocus(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(calendar->isVisible());
    // The arrow and Enter keys below go to whatever has the focus, so it must have moved into the
    // calendar first, or they would change the date box directly.
    QVERIFY(calendar->isAncestorOf(QApplication::focusWidget()));
    pressOnFocus(Qt::Key_Down); // a week later
    pressOnFocus(Qt::Key_Return);
    QTRY_VERIFY(!calendar->isVisible());
    // The box starts at 26 February 2016. Seven days on is 4 March, as February has 29 days that
    // year.
    QCOMPARE(box->date(), QDate(2016, 3, 4));

    // Sets the focus again so that the second opening does not depend on where the closing
    // calendar left it.
    box->setFocus(Qt::TabFocusReason);
    pressOnFocus(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(calendar->isVisible());
    pressOnFocus(Qt::Key_Escape);
    QTRY_VERIFY(!calendar->isVisible());
    // The date taken in the first round must survive Esc.
    QCOMPARE(box->date(), QDate(2016, 3, 4));
    QVERIFY(w->isVisible());
}

// F2 edits the focused cell, Enter keeps the text, Tab goes on to the box.
void AccessibilityTest::gridIsEditedFromTheKeyboard()
{
    RosterFile file;
    auto w = startMainWindow(file);
    QVERIFY(w);
    QTableWidget* grid = w->高级表格1;
    grid->setFocus(Qt::TabFocusReason);
    // Row 0 of the control is the first day, row 1 in ScheduleGrid. Right then moves to the leader
    // column, so the typed text is looked for at cellText(1, 1).
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    // The editor must be a new widget inside the grid; if F2 opened none, the focus would still be
    // on the grid and the typing below would test something else.
    QVERIFY(editor && editor != grid && grid->isAncestorOf(editor));
    // QTest::keyClicks sends characters as Latin-1, so a typed name has to be in Latin letters.
    QTest::keyClicks(editor, QStringLiteral("Zhao"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate keeps the text once the key has been handled.
    QTRY_COMPARE(w->grid().cellText(1, 1), QStringLiteral("Zhao"));
    // The Tab below is meant for the grid. Sent while the editor still had the focus, it would be
    // handled as a key of the editor.
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    pressOnFocus(Qt::Key_Tab);
    QCOMPARE(focusedName(), QStringLiteral("选择框1"));
}

void AccessibilityTest::messageBoxesAreAnsweredFromTheKeyboard_data()
{
    QTest::addColumn<int>("buttons");
    // Several keys are separated by one space and pressed in turn, so "Tab Space" is two presses.
    QTest::addColumn<QString>("keys"); // "Return", "Escape", "Space", "Tab", or a letter
    QTest::addColumn<int>("answer");
    QTest::newRow("OK by Enter") << int(kButtonsOk) << "Return" << int(kResultOk);
    QTest::newRow("OK by Space") << int(kButtonsOk) << "Space" << int(kResultOk);
    QTest::newRow("OK by Esc") << int(kButtonsOk) << "Escape" << int(kResultOk);
    QTest::newRow("Yes/No: Enter is Yes") << int(kButtonsYesNo) << "Return" << int(kResultYes);
    QTest::newRow("Yes/No: Y") << int(kButtonsYesNo) << "y" << int(kResultYes);
    QTest::newRow("Yes/No: N") << int(kButtonsYesNo) << "n" << int(kResultNo);
    // Yes has the focus at first, so one Tab reaches No; in the three-button box below two Tabs
    // reach Cancel.
    QTest::newRow("Yes/No: Tab, Space") << int(kButtonsYesNo) << "Tab Space" << int(kResultNo);
    QTest::newRow("Yes/No/Cancel: Esc is Cancel") << int(kButtonsYesNoCancel) << "Escape" << int(kResultCancel);
    QTest::newRow("Yes/No/Cancel: N") << int(kButtonsYesNoCancel) << "n" << int(kResultNo);
    QTest::newRow("Yes/No/Cancel: Tab, Tab, Space") << int(kButtonsYesNoCancel) << "Tab Tab Space"
                                                    << int(kResultCancel);
}

// The real box, answered with the keys alone.
void AccessibilityTest::messageBoxesAreAnsweredFromTheKeyboard()
{
    QFETCH(int, buttons);
    QFETCH(QString, keys);
    QFETCH(int, answer);
    int result = -1;
    // The first function acts on the box while it is open, the second opens it and blocks until it
    // is answered. Hence the keys are handed over before the call that needs them.
    whileModal(
        [&](QWidget* box) {
            QVERIFY(qobject_cast<QMessageBox*>(box));
            for (const QString& k : keys.split(u' ')) {
                // Read anew for each key, because Tab moves the focus between buttons. When the
                // focus lies outside the box, the key goes to the box itself.
                QWidget* focused = QApplication::focusWidget();
                QWidget* target = focused && box->isAncestorOf(focused) ? focused : box;
                if (k == QLatin1String("Return"))
                    QTest::keyClick(target, Qt::Key_Return);
                else if (k == QLatin1String("Escape"))
                    QTest::keyClick(target, Qt::Key_Escape);
                else if (k == QLatin1String("Space"))
                    QTest::keyClick(target, Qt::Key_Space);
                else if (k == QLatin1String("Tab"))
                    QTest::keyClick(target, Qt::Key_Tab);
                else
                    QTest::keyClick(target, k.at(0).toLatin1());
            }
            // A button's letter presses it the way a click looks: shortly.
            QTRY_VERIFY(!box->isVisible());
        },
        [&] { result = messageBox(QStringLiteral("内容已经变动，是否保存？"), buttons, QStringLiteral("保存确认")); });
    // Compared after the modal call has returned, since result is set only then; -1 stands for no
    // answer yet.
    QCOMPARE(result, answer);
}

// Space on 添加, a name typed, post and gender chosen with the arrow keys,
// Tab to 确定 and Space: the person is stored and listed.
void AccessibilityTest::addDialogWorksFromTheKeyboard()
{
    RosterFile file({kZhang});
    ScriptedMessages messages;
    auto w = startMainWindow(file);
    QVERIFY(w);
    w->按钮_添加->setFocus(Qt::TabFocusReason);
    whileModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<AddPersonDialog*>(modal);
            QVERIFY(dialog);
            // Typing can begin at once, without a Tab or a click.
            QCOMPARE(QApplication::focusWidget(), dialog->编辑框_姓名);
            QTest::keyClicks(dialog->编辑框_姓名, QStringLiteral("Zhao Liu"));
            pressOnFocus(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), dialog->组合框_职务);
            // Up in the post list has to end on 值班领导 and, two lines below, Down in the gender list
            // on 女. The stored row checked at the end shows whether both choices were taken.
            pressOnFocus(Qt::Key_Up);
            pressOnFocus(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), dialog->组合框_性别);
            pressOnFocus(Qt::Key_Down);
            pressOnFocus(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), dialog->按钮_保存并新增);
            // 保存并新增 comes before 确定 in the tab order, so one more Tab is needed to reach the
            // button that saves and closes.
            pressOnFocus(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), dialog->按钮_确定);
            pressOnFocus(Qt::Key_Space);
        },
        [&] { QTest::keyClick(w->按钮_添加, Qt::Key_Space); });
    // The store is compared first, then the list, so a person saved but not shown, or shown but
    // not saved, fails. The new person comes last in both.
    QCOMPARE(file.rows(), QList<Person>({kZhang, {QStringLiteral("Zhao Liu"), kLeaderPost, kWoman}}));
    QCOMPARE(columnTexts(w->超级列表框1), QStringList({"张三", "Zhao Liu"}));
    QVERIFY(messages.shown.isEmpty());

    // Esc leaves the dialog at once.
    whileModal([&](QWidget*) { pressOnFocus(Qt::Key_Escape); },
               [&] { QTest::keyClick(w->按钮_添加, Qt::Key_Space); });
    // No modal window is left, so an untouched dialog closes without asking whether to save, and
    // the count below shows that nothing was stored.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(file.rows().size(), 2);
}

void AccessibilityTest::fileDialogIsCancelledFromTheKeyboard()
{
    RosterFile file({kZhang});
    ScriptedMessages messages;
    auto w = startMainWindow(file);
    QVERIFY(w);
    w->按钮_导入->setFocus(Qt::TabFocusReason);
    whileModal(
        [&](QWidget* modal) {
            // The cast holds for Qt's own file dialog, so the real dialog is open here and no
            // scripted answer takes its place.
            QVERIFY(qobject_cast<QFileDialog*>(modal));
            pressOnFocus(Qt::Key_Escape);
        },
        [&] { QTest::keyClick(w->按钮_导入, Qt::Key_Space); });
    QVERIFY(!QApplication::activeModalWidget());
    // Cancelling is not an error: no message appears and the roster keeps its one person.
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(w->rosterCount(), 1);
}

// Supplies main() with a QApplication and runs the class. The moc include after it is needed
// because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"

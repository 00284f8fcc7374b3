// The "添加" dialog, driven as a user drives it: its look, every way through
// its state table, and how the main window opens it and shows the result.

#include "app/MainWindow.h"
#include "roster/AddPersonDialog.h"
#include "roster/RecordSet.h"
#include "roster/RosterStore.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalWindow.h"
#include "tests/support/TableTexts.h"
#include "tests/support/TestSupport.h"
#include "ui/GuiFont.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QtTest>

#include <functional>

namespace {

// Drives the dialog with simulated keys and clicks, then compares the dialog's flags, the messages
// shown and the rows in the roster file with what each case expects. Most dialog cases are table
// rows: runScenario() fetches a row, queues the answers to the questions, lets play() carry out
// the steps and checks the outcome. Cases that need a second round of steps or a refusing store
// build the same objects by hand. The main window cases go through whileAddDialogIsOpen(), which
// runs its steps while the click on 按钮_添加 is still waiting for the modal dialog. A roster file has
// to be prepared (protected, filled, given a trigger) before it is opened.
const QString kOk = QStringLiteral("按钮_确定");
const QString kSaveAndNew = QStringLiteral("按钮_保存并新增");
const QString kCancel = QStringLiteral("按钮_取消");
// Compared word for word with the messages shown; runScenario() also tells the yes/no/cancel
// question from the plain notices by comparing with kAskSave.
const QString kAskName = QStringLiteral("请输入值班人员姓名！");
const QString kAskSave = QStringLiteral("内容已经变动，是否保存？");
const QString kFailed = QStringLiteral("添加值班人员失败！");

// A stored row as "name|post|gender"; NULL fields read "<NULL>".
QStringList storedRows(const RosterFile& file)
{
    // Rows are joined in the order file.rows() gives them, and the tests compare whole lists, so
    // an extra, missing or reordered row fails the comparison.
    QStringList rows;
    for (const Person& p : file.rows())
        rows << p.姓名 + u'|' + p.职务 + u'|' + p.性别;
    return rows;
}

// Types into the name box as a Chinese user does: Latin letters and spaces
// key by key, Chinese characters committed by the input method.
void typeName(QLineEdit* edit, const QString& text)
{
    // The focus set here also matters later: the "esc" step of play() sends its key to whichever
    // widget has the focus.
    edit->setFocus();
    for (const QChar c : text) {
        // A space (U+0020) is sent as a key press, 张 (U+5F20) as an input method commit. The loop
        // goes by UTF-16 unit, so a character outside the basic plane would arrive as two separate
        // halves.
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, c.toLatin1());
        } else {
            // The event carries no preedit text, so the character is inserted at the cursor at
            // once. sendEvent() returns only after it is handled, which keeps mixed text in the
            // order typed.
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(edit, &commit);
        }
    }
}

// Picks an item of a drop-down list from the keyboard, as a user may.
void choose(QComboBox* box, int index)
{
    // Only one of the two loops runs. The index must be that of an existing item: beyond the ends
    // of the list the keys no longer move the selection and the loop would not end. From the
    // preset post 1, "post:0" is a single Key_Up.
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

// Plays a user's steps on the dialog. Steps: "type:TEXT", "backspace",
// "post:N", "gender:N", "click:BUTTON", "esc", "close" (the title bar's close
// button).
void play(AddPersonDialog& dialog, const QStringList& steps)
{
    // The steps run one after the other, and a click returns only when its handler has finished,
    // including messages it shows. Esc goes to the focused widget, as a real key press would, and
    // reaches the dialog when that widget ignores it.
    for (const QString& step : steps) {
        // Takes everything after the first colon, so "type:  " gives two spaces and "click:按钮_确定"
        // the object name of the button. Steps without a colon give an empty argument.
        const QString arg = step.section(u':', 1);
        if (step.startsWith(QLatin1String("type:")))
            typeName(dialog.编辑框_姓名, arg);
        else if (step == QLatin1String("backspace"))
            QTest::keyClick(dialog.编辑框_姓名, Qt::Key_Backspace);
        else if (step.startsWith(QLatin1String("post:")))
            choose(dialog.组合框_职务, arg.toInt());
        else if (step.startsWith(QLatin1String("gender:")))
            choose(dialog.组合框_性别, arg.toInt());
        else if (step.startsWith(QLatin1String("click:")))
            QTest::mouseClick(dialog.findChild<QPushButton*>(arg), Qt::LeftButton);
        else if (step == QLatin1String("esc"))
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
        else if (step == QLatin1String("close"))
            dialog.close();
        else
            qFatal("unknown step %s", qPrintable(step));
    }
}

// The store refuses one name only, so that a save can fail after another
// one of the same opening went through.
void refuseName(const RosterFile& file, const QString& name)
{
    // The trigger is stored in the file itself, so it also holds for the connection the program
    // opens. ABORT undoes just the refused insert and leaves earlier rows alone. The name is
    // pasted into the SQL text as it is, so it must not contain an apostrophe.
    file.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON 值班人员 WHEN NEW.姓名 = '%1' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                  .arg(name));
}

} // namespace

class AddPersonDialogTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init() before and cleanup() after each test function, and for a function with a
    // _data table, around each row.
    void init();
    void cleanup();

    // QtTest pairs the two by name: the _data slot fills the table, then the slot without the
    // suffix runs once per row. Renaming one without the other separates them.
    void controlsArePlacedAsDrawn_data();
    void controlsArePlacedAsDrawn();
    void dialogIsFixedCentredWithCloseButtonOnly();
    void fontsAreTheDialogFontAndTheGuiFont();
    void enterPressesNoButton();

    void stepsThroughTheStateTable_data();
    void stepsThroughTheStateTable();
    void failedSavesSayItAndActOnTheButton_data();
    void failedSavesSayItAndActOnTheButton();
    void saveAndNewKeepsTheListsAndClearsTheName();
    void aFailedSaveAfterAStoredPersonClearsPersonAdded();
    void yesAfterAStoredPersonClosesEvenWithAnEmptyName();

    void addButtonOpensTheDialogModallyAndShowsTheNewPerson();
    void nothingStoredLeavesTheListAndItsSelection();
    void listShowsStoredPeopleEvenWhenTheLastSaveFailed();

private:
    // These helpers stay outside the private slots section because QtTest would otherwise run them
    // as tests of their own.
    void addScenarioColumns();
    void runScenario();
    // Clicks 按钮_添加 and, inside the dialog's modal loop, runs the steps.
    void whileAddDialogIsOpen(MainWindow& w, const std::function<void(AddPersonDialog&)>& steps);
};

void AddPersonDialogTest::init()
{
    useTestSeams();
}

void AddPersonDialogTest::cleanup()
{
    // This runs even when a failed check has left the test early, so the next test does not
    // inherit the seams.
    resetTestSeams();
}

void AddPersonDialogTest::controlsArePlacedAsDrawn_data()
{
    // The rows stream their values by position, so the order and types of the columns here have to
    // match each row below.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("标签1") << "标签1" << QRect(26, 12, 46, 24) << "姓  名：";
    QTest::newRow("编辑框_姓名") << "编辑框_姓名" << QRect(86, 7, 116, 32) << "";
    QTest::newRow("标签2") << "标签2" << QRect(26, 54, 46, 24) << "职  务：";
    // The ";1" says that the second item, 值班人员, is preselected; it is the post that the scenarios
    // expect in a row stored without touching the lists.
    QTest::newRow("组合框_职务") << "组合框_职务" << QRect(86, 56, 114, 22) << "值班领导,值班人员;1";
    QTest::newRow("标签3") << "标签3" << QRect(26, 97, 46, 24) << "性  别：";
    QTest::newRow("组合框_性别") << "组合框_性别" << QRect(86, 98, 56, 20) << "男,女;0";
    QTest::newRow("按钮_保存并新增") << "按钮_保存并新增" << QRect(24, 144, 80, 32) << "保存并新增";
    QTest::newRow("按钮_确定") << "按钮_确定" << QRect(112, 144, 80, 32) << "确定";
    QTest::newRow("按钮_取消") << "按钮_取消" << QRect(200, 144, 80, 32) << "取消";
}

// Combo boxes: "item,item;selected index".
void AddPersonDialogTest::controlsArePlacedAsDrawn()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    RosterFile file;
    // The order of declaration matters: destruction runs backwards, so the dialog goes before the
    // roster whose set it was given, and the roster before its file.
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    AddPersonDialog dialog(roster.mainSet, roster.fileCheck, nullptr);
    // Looks the control up by object name. The dialog is never shown here, so the position has to
    // be in place once the constructor has returned.
    auto* control = dialog.findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), geometry);
    // For 按钮_取消 the right edge is 200 + 80 = 280 and the bottom edge 144 + 32 = 176; both have to
    // lie within the dialog.
    QVERIFY(dialog.rect().contains(control->geometry()));
    if (auto* b = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(b->text(), text);
        // Qt makes push buttons in a dialog autoDefault unless told otherwise, and Enter would
        // then press them. enterPressesNoButton() tests the effect of this setting.
        QVERIFY(!b->isDefault() && !b->autoDefault());
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        QCOMPARE(l->text(), text);
    } else if (auto* e = qobject_cast<QLineEdit*>(control)) {
        QCOMPARE(e->text(), text);
        QVERIFY(e->hasFrame());
        QCOMPARE(e->echoMode(), QLineEdit::Normal);
        // A QLineEdit stops at 32767 characters by default, so this holds only if the limit has
        // been raised.
        QVERIFY(e->maxLength() > 100000);
    } else if (auto* c = qobject_cast<QComboBox*>(control)) {
        QVERIFY(!c->isEditable());
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        // Rebuilds the notation of the table, for example "男,女;0", so the items, their order and
        // the selection are checked in one comparison.
        QCOMPARE(items.join(u',') + u';' + QString::number(c->currentIndex()), text);
    } else {
        // Catches a table row whose control is of a kind for which no checks are written; without
        // it such a row would pass on its geometry alone.
        QFAIL("unexpected kind of control");
    }
}

void AddPersonDialogTest::dialogIsFixedCentredWithCloseButtonOnly()
{
    RosterFile file;
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    QWidget owner;
    AddPersonDialog dialog(roster.mainSet, roster.fileCheck, &owner);
    // Centring is a separate call, not part of the constructor, so it has to be made before the
    // position is checked below.
    dialog.centreOnScreen();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("添加"));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.size(), AddPersonDialog::kClientSize);
    const Qt::WindowFlags flags = dialog.windowFlags();
    // The window type shares its bits with the hints, so it is masked out before the comparison.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    const QRect screen = dialog.screen()->geometry();
    // Uses the whole screen, not the area left free by panels, and integer division: on 1920 x
    // 1080 the corner is at (814, 432), the odd half pixel of the height being dropped.
    QCOMPARE(dialog.pos(), QPoint((screen.width() - 292) / 2, (screen.height() - 215) / 2));
}

void AddPersonDialogTest::fontsAreTheDialogFontAndTheGuiFont()
{
    RosterFile file;
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    AddPersonDialog dialog(roster.mainSet, roster.fileCheck, nullptr);
    // The families of the GUI font, 宋体 first where it is installed.
    QCOMPARE(dialog.font().families(), defaultGuiFont().families());
    for (const char* name : {"标签1", "编辑框_姓名", "组合框_职务", "组合框_性别"}) {
        const QFont font = dialog.findChild<QWidget*>(QString::fromUtf8(name))->font();
        // pixelSize() is -1 for a font set in points, so this also requires the size to be given
        // in pixels.
        QCOMPARE(font.pixelSize(), 14);
        QCOMPARE(font.weight(), QFont::Normal);
    }
    // Whatever family is installed, the labels draw Chinese glyphs.
    QVERIFY(QFontMetrics(dialog.标签1->font()).inFont(QChar(u'姓')));
    // The buttons have to equal the GUI font in every attribute, whereas the controls above are
    // checked for size and weight only.
    for (const char* name : {"按钮_保存并新增", "按钮_确定", "按钮_取消"})
        QCOMPARE(dialog.findChild<QWidget*>(QString::fromUtf8(name))->font(), defaultGuiFont());
}

void AddPersonDialogTest::enterPressesNoButton()
{
    RosterFile file;
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    ScriptedMessages messages;
    AddPersonDialog dialog(roster.mainSet, roster.fileCheck, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // With a name typed, a press of 确定 would store 张三 and close the dialog, so a button triggered
    // by mistake cannot go unnoticed.
    typeName(dialog.编辑框_姓名, QStringLiteral("张三"));
    QTest::keyClick(dialog.编辑框_姓名, Qt::Key_Return);
    // Tries the harder case as well: the keypad's Enter while 确定 itself has the focus.
    dialog.按钮_确定->setFocus();
    QTest::keyClick(dialog.按钮_确定, Qt::Key_Enter);
    QVERIFY(dialog.isVisible());
    QVERIFY(file.rows().isEmpty());
    QVERIFY(messages.shown.isEmpty());
}

void AddPersonDialogTest::addScenarioColumns()
{
    // One set of columns serves both scenario tables, because runScenario() fetches them by these
    // names. "answers" holds replies to questions only, while "messages" lists questions and
    // notices alike, in the order shown. The columns from "stored" on describe the state after the
    // last step.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("contentChanged");
    QTest::addColumn<bool>("personAdded");
    QTest::addColumn<QString>("nameLeft");
}

void AddPersonDialogTest::stepsThroughTheStateTable_data()
{
    addScenarioColumns();
    // Typed empty lists, since a streamed value must have exactly the type of its column;
    // "nothing" serves for both messages and stored rows.
    const QList<int> none;
    const QStringList nothing;
    // Unchanged entry.
    QTest::newRow("ok at once closes") << QStringList{"click:" + kOk} << none << nothing << nothing << false << false
                                       << false << "";
    // An unchanged entry is not asked for a name, although the name box is empty; the request
    // comes only once something has been edited.
    QTest::newRow("save-and-new at once does nothing")
        << QStringList{"click:" + kSaveAndNew} << none << nothing << nothing << true << false << false << "";
    QTest::newRow("cancel at once closes without a question")
        << QStringList{"click:" + kCancel} << none << nothing << nothing << false << false << false << "";
    // Changed entry, 确定.
    QTest::newRow("ok stores with the preset lists")
        << QStringList{"type:张三", "click:" + kOk} << none << nothing << QStringList{"张三|值班人员|男"} << false
        << false << true << "张三";
    // Only an empty name is refused. Spaces are neither trimmed nor treated as empty.
    QTest::newRow("ok stores a name of spaces as typed")
        << QStringList{"type:  ", "click:" + kOk} << none << nothing << QStringList{"  |值班人员|男"} << false
        << false << true << "  ";
    // Deleting the text again does not make the entry unchanged: contentChanged stays true, so 确定
    // asks for a name instead of closing as it does on an untouched dialog.
    QTest::newRow("ok with a name typed and deleted asks for one")
        << QStringList{"type:张", "backspace", "click:" + kOk} << none << QStringList{kAskName} << nothing << true
        << true << false << "";
    QTest::newRow("ok stores the chosen items")
        << QStringList{"type:李四", "post:0", "gender:1", "click:" + kOk} << none << nothing
        << QStringList{"李四|值班领导|女"} << false << false << true << "李四";
    // Changed entry, 保存并新增.
    QTest::newRow("save-and-new with a gender only asks for a name")
        << QStringList{"gender:1", "click:" + kSaveAndNew} << none << QStringList{kAskName} << nothing << true
        << true << false << "";
    // Nothing rejects a duplicate name. The second typing also relies on the box having been
    // emptied by the first save; otherwise the second row would read 张三张三.
    QTest::newRow("the same name twice gives two rows")
        << QStringList{"type:张三", "click:" + kSaveAndNew, "type:张三", "click:" + kSaveAndNew} << none << nothing
        << QStringList{"张三|值班人员|男", "张三|值班人员|男"} << true << false << true << "";
    // Changed entry, 取消 and its three answers.
    QTest::newRow("cancel, answer Cancel, keeps everything")
        << QStringList{"gender:1", "click:" + kCancel} << QList<int>{kResultCancel} << QStringList{kAskSave}
        << nothing << true << true << false << "";
    // Answering No leaves the entry as it was: contentChanged is still true and the name still in
    // the box after closing.
    QTest::newRow("cancel, answer No, closes without storing")
        << QStringList{"type:张三", "click:" + kCancel} << QList<int>{kResultNo} << QStringList{kAskSave} << nothing
        << false << true << false << "张三";
    // Yes takes the path of a save, which stops at the missing name. There are two messages but
    // one scripted answer, because the second only has an OK button.
    QTest::newRow("cancel, answer Yes, empty name stays open")
        << QStringList{"gender:1", "click:" + kCancel} << QList<int>{kResultYes} << QStringList{kAskSave, kAskName}
        << nothing << true << true << false << "";
    QTest::newRow("cancel, answer Yes, stores and closes")
        << QStringList{"type:王五", "gender:1", "click:" + kCancel} << QList<int>{kResultYes}
        << QStringList{kAskSave} << QStringList{"王五|值班人员|女"} << false << false << true << "王五";
    // The save resets contentChanged, so 取消 finds nothing to ask about, while personAdded stays
    // true.
    QTest::newRow("cancel after a stored person closes without a question")
        << QStringList{"type:张三", "click:" + kSaveAndNew, "click:" + kCancel} << none << nothing
        << QStringList{"张三|值班人员|男"} << false << false << true << "";
    // The window's own ways out never ask.
    QTest::newRow("esc after an edit closes at once")
        << QStringList{"type:张三", "esc"} << none << nothing << nothing << false << true << false << "张三";
    QTest::newRow("close button after an edit closes at once")
        << QStringList{"post:0", "close"} << none << nothing << nothing << false << true << false << "";
    // Only the unsaved 李四 is lost. personAdded still speaks for 张三, and contentChanged is true for
    // the abandoned second entry.
    QTest::newRow("esc keeps personAdded of an earlier save")
        << QStringList{"type:张三", "click:" + kSaveAndNew, "type:李四", "esc"} << none << nothing
        << QStringList{"张三|值班人员|男"} << false << true << true << "李四";
}

void AddPersonDialogTest::stepsThroughTheStateTable()
{
    runScenario();
}

void AddPersonDialogTest::failedSavesSayItAndActOnTheButton_data()
{
    addScenarioColumns();
    // 确定 closes even though nothing was stored, and contentChanged is false afterwards; the
    // message is the only sign of the failure.
    QTest::newRow("ok closes after the message")
        << QStringList{"type:张三", "click:" + kOk} << QList<int>{} << QStringList{kFailed} << QStringList{} << false
        << false << false << "张三";
    // Unlike the other two buttons, this one leaves the dialog open with contentChanged still
    // true, so another click tries the same entry again.
    QTest::newRow("save-and-new keeps the entry to try again")
        << QStringList{"type:张三", "gender:1", "click:" + kSaveAndNew} << QList<int>{} << QStringList{kFailed}
        << QStringList{} << true << true << false << "张三";
    QTest::newRow("cancel, answer Yes, closes after the message")
        << QStringList{"type:张三", "click:" + kCancel} << QList<int>{kResultYes} << QStringList{kAskSave, kFailed}
        << QStringList{} << false << false << false << "张三";
}

void AddPersonDialogTest::failedSavesSayItAndActOnTheButton()
{
    SKIP_UNLESS_PERMISSIONS_HOLD();
    runScenario();
}

void AddPersonDialogTest::runScenario()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, stored);
    QFETCH(bool, open);
    QFETCH(bool, contentChanged);
    QFETCH(bool, personAdded);
    QFETCH(QString, nameLeft);
    // The protection hangs on the name of the running test function:
    // "failedSavesSayItAndActOnTheButton" turns it on, "stepsThroughTheStateTable" does not.
    // Renaming either can change what its rows test.
    const bool protect = QByteArray(QTest::currentTestFunction()).startsWith("failed");

    RosterFile file;
    // Done before the roster is opened. Opening must still succeed, so that it is the save that
    // fails and not the opening.
    if (protect)
        file.writeProtect();
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    ScriptedMessages shown;
    // Queued before any step is played, because a question comes up in the middle of a click.
    for (int answer : answers)
        shown.answer({answer});
    AddPersonDialog dialog(roster.mainSet, roster.fileCheck, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    play(dialog, steps);

    QCOMPARE(shown.texts(), messages);
    // Each message is also checked for its kind: the save question has three buttons and the
    // caption 保存确认, any other text only OK and 信息：.
    for (const ShownMessage& m : shown.shown) {
        const bool question = m.text == kAskSave;
        QCOMPARE(m.buttons, question ? int(kButtonsYesNoCancel) : int(kButtonsOk));
        QCOMPARE(m.caption, question ? QStringLiteral("保存确认") : QStringLiteral("信息："));
    }
    QCOMPARE(storedRows(file), stored);
    QCOMPARE(dialog.isVisible(), open);
    QCOMPARE(dialog.contentChanged(), contentChanged);
    QCOMPARE(dialog.personAdded(), personAdded);
    QCOMPARE(dialog.编辑框_姓名->text(), nameLeft);
    // However the steps ended, stored, refused or abandoned, the dialog must not leave the main
    // record set open.
    QVERIFY(!roster.mainSet.isOpen());
}

void AddPersonDialogTest::saveAndNewKeepsTheListsAndClearsTheName()
{
    RosterFile file;
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    ScriptedMessages messages;
    AddPersonDialog dialog(roster.mainSet, roster.fileCheck, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    play(dialog, {"type:李四", "post:0", "gender:1", "click:" + kSaveAndNew});

    QCOMPARE(storedRows(file), QStringList({"李四|值班领导|女"}));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.编辑框_姓名->text(), QString());
    // With the cursor back in the name box, the user can type the next person straight away.
    QCOMPARE(dialog.focusWidget(), dialog.编辑框_姓名);
    QCOMPARE(dialog.组合框_职务->currentText(), QStringLiteral("值班领导"));
    QCOMPARE(dialog.组合框_性别->currentText(), QStringLiteral("女"));
    QVERIFY(!dialog.contentChanged());

    // No list is touched for the second person, so 赵六 is stored as 值班领导 and 女 from the first entry
    // rather than with the presets 值班人员 and 男.
    play(dialog, {"type:赵六", "click:" + kOk});
    QCOMPARE(storedRows(file), QStringList({"李四|值班领导|女", "赵六|值班领导|女"}));
    QVERIFY(!dialog.isVisible());
    QVERIFY(messages.shown.isEmpty());
}

void AddPersonDialogTest::aFailedSaveAfterAStoredPersonClearsPersonAdded()
{
    RosterFile file;
    // Write protection would make the first save fail too; the trigger lets 张三 through and refuses
    // only 李四.
    refuseName(file, QStringLiteral("李四"));
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    ScriptedMessages messages;
    AddPersonDialog dialog(roster.mainSet, roster.fileCheck, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    play(dialog, {"type:张三", "click:" + kSaveAndNew, "type:李四", "click:" + kOk});

    QCOMPARE(messages.texts(), QStringList({kFailed}));
    QCOMPARE(storedRows(file), QStringList({"张三|值班人员|男"}));
    QVERIFY(!dialog.isVisible());
    // The two flags part here: personAdded() follows the latest save and is cleared by the
    // failure, while storedAnyone() keeps the fact that 张三 was stored.
    QVERIFY(!dialog.personAdded());
    QVERIFY(dialog.storedAnyone());
}

// personAdded from the earlier save lets Yes close although no name is
// given and nothing more is stored.
void AddPersonDialogTest::yesAfterAStoredPersonClosesEvenWithAnEmptyName()
{
    RosterFile file;
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    ScriptedMessages messages({kResultYes});
    AddPersonDialog dialog(roster.mainSet, roster.fileCheck, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The gender change makes the entry count as edited again, so 取消 asks. The same Yes with an
    // empty name leaves the dialog open in the state table, where nobody was stored before.
    play(dialog, {"type:张三", "click:" + kSaveAndNew, "gender:1", "click:" + kCancel});

    QCOMPARE(messages.texts(), QStringList({kAskSave, kAskName}));
    QCOMPARE(storedRows(file), QStringList({"张三|值班人员|男"}));
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.personAdded());
}

void AddPersonDialogTest::whileAddDialogIsOpen(MainWindow& w, const std::function<void(AddPersonDialog&)>& steps)
{
    // Set only when the expected dialog was found, so a click that opens nothing, or some other
    // window, cannot pass as a success.
    bool ran = false;
    whileModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<AddPersonDialog*>(modal);
            if (!dialog)
                return;
            ran = true;
            steps(*dialog);
        },
        [&] { QTest::mouseClick(w.按钮_添加, Qt::LeftButton); }, LeftOpen::IsClosed);
    // A failed check here returns from this helper only; the calling test is marked as failed but
    // carries on with its next line.
    QVERIFY2(ran, "the dialog did not open modally");
    // The dialog is a child of the main window, so one that was merely hidden after closing would
    // still be found here.
    QVERIFY(w.findChildren<AddPersonDialog*>().isEmpty());
}

void AddPersonDialogTest::addButtonOpensTheDialogModallyAndShowsTheNewPerson()
{
    RosterFile file({{QStringLiteral("张三"), kStaffPost, kMan}});
    ScriptedMessages messages;
    auto w = startMainWindow(file);
    QVERIFY(w);
    // The observations are kept in variables and checked after the dialog has closed: a QVERIFY
    // inside the lambda would leave just the lambda, with the steps not played and the dialog
    // still open.
    bool modalOverTheWindow = false;
    bool centred = false;
    whileAddDialogIsOpen(*w, [&](AddPersonDialog& dialog) {
        modalOverTheWindow = dialog.isModal() && dialog.parentWidget() == w.get() && dialog.isVisible();
        const QRect screen = dialog.screen()->geometry();
        centred = dialog.pos() == QPoint((screen.width() - 292) / 2, (screen.height() - 215) / 2);
        play(dialog, {"type:李四", "post:0", "gender:1", "click:" + kOk});
    });
    QVERIFY(modalOverTheWindow);
    QVERIFY(centred);
    QCOMPARE(columnTexts(w->超级列表框1), QStringList({"张三", "李四"}));
    QCOMPARE(storedRows(file), QStringList({"张三|值班人员|男", "李四|值班领导|女"}));
    QVERIFY(messages.shown.isEmpty());
}

void AddPersonDialogTest::nothingStoredLeavesTheListAndItsSelection()
{
    RosterFile file({{QStringLiteral("张三"), kStaffPost, kMan}, {QStringLiteral("李四"), kLeaderPost, kWoman}});
    ScriptedMessages messages;
    auto w = startMainWindow(file);
    QVERIFY(w);
    QTableView* list = w->超级列表框1;
    // Selects the second row, since the first could also be what a refreshed list falls back to.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellRect(list, 1).center());
    QCOMPARE(list->currentIndex().row(), 1);
    // Stored behind the program's back: a refresh would show it.
    file.append({{QStringLiteral("王五"), kStaffPost, kMan}});

    // 确定 on an untouched entry closes without storing, so the main window has no reason to reload.
    whileAddDialogIsOpen(*w, [](AddPersonDialog& dialog) { play(dialog, {"click:" + kOk}); });

    // 王五 is in the file but must not appear, which shows that the list was not read again.
    QCOMPARE(columnTexts(list), QStringList({"张三", "李四"}));
    QVERIFY(list->selectionModel()->isSelected(list->model()->index(1, 0)));
    QVERIFY(messages.shown.isEmpty());
}

// A person stored by 保存并新增 shows in the list although the 确定 that
// followed failed and the dialog reports no addition.
void AddPersonDialogTest::listShowsStoredPeopleEvenWhenTheLastSaveFailed()
{
    RosterFile file;
    refuseName(file, QStringLiteral("李四"));
    ScriptedMessages messages;
    auto w = startMainWindow(file);
    QVERIFY(w);
    // Starts as true, so the check below fails if the steps never ran.
    bool personAdded = true;
    whileAddDialogIsOpen(*w, [&](AddPersonDialog& dialog) {
        play(dialog, {"type:张三", "click:" + kSaveAndNew, "type:李四", "click:" + kOk});
        // Read while the dialog still exists; it is gone by the time whileAddDialogIsOpen()
        // returns.
        personAdded = dialog.personAdded();
    });
    QVERIFY(!personAdded);
    QCOMPARE(messages.texts(), QStringList({kFailed}));
    QCOMPARE(columnTexts(w->超级列表框1), QStringList({"张三"}));
}

// Provides the main function with a QApplication, which the widgets need. The moc file is included
// after it because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(AddPersonDialogTest)
#include "AddPersonDialogTest.moc"

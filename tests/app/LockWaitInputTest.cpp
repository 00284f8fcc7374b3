// While an action of the user's waits for another program's lock on the
// roster file, no input reaches the windows, shortcuts included; once the
// wait is over, what the action shows next (its failure message, its own
// dialog) takes the user's keys and clicks again, through the real boxes.

#include "app/MainWindow.h"
#include "roster/AddPersonDialog.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestSupport.h"
#include "ui/SaveFileDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <functional>

using namespace std::chrono_literals;

namespace {

const QList<Person> kPeople{{QStringLiteral("甲"), kLeaderPost, kMan}, {QStringLiteral("乙"), kStaffPost, kMan}};

// Runs the step once a widget the test waits for is up, looking every
// 50 ms while the action runs (it runs inside the action's own loops).
void whenUp(const std::function<bool()>& step)
{
    auto look = std::make_shared<std::function<void()>>();
    *look = [step, look] {
        if (!step())
            QTimer::singleShot(50, *look);
    };
    QTimer::singleShot(50, *look);
}

} // namespace

class LockWaitInputTest : public QObject {
    Q_OBJECT

private slots:
    void init() { useTestSeams(); }
    void cleanup() { resetTestSeams(); }

    void failureMessageAfterTheWaitTakesInput();
    void shortcutsWaitWithTheRest();
    void addDialogTakesTypingAfterAShortWait();
};

// 删除 under a lock held beyond the wait: the real "删除失败！" box answers
// Enter, and the wait cursor is gone by then.
void LockWaitInputTest::failureMessageAfterTheWaitTakesInput()
{
    RosterFile file(kPeople);
    auto w = startMainWindow(file);
    QVERIFY(w);
    HeldLock lock(file);
    QString text;
    bool closedByEnter = false;
    bool waitCursor = true;
    whenUp([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return false;
        text = box->text();
        waitCursor = QApplication::overrideCursor() != nullptr;
        QTest::keyClick(box, Qt::Key_Return);
        closedByEnter = !box->isVisible();
        if (box->isVisible())
            box->close(); // the program's own close: the test must end
        return true;
    });
    w->超级列表框1->setCurrentIndex(w->超级列表框1->model()->index(0, 0));
    QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
    lock.release();
    QCOMPARE(text, QStringLiteral("删除失败！"));
    QVERIFY2(closedByEnter, "the message after the wait takes no input");
    QVERIFY(!waitCursor);
    QCOMPARE(file.rows(), kPeople);
}

// Ctrl+S and Ctrl+P while 删除 waits: neither runs.
void LockWaitInputTest::shortcutsWaitWithTheRest()
{
    RosterFile file(kPeople);
    auto w = startMainWindow(file);
    QVERIFY(w);
    ScriptedMessages shown;
    int saveDialogs = 0;
    SaveDialogHook::setResponder([&](SaveDialogRequest&) {
        ++saveDialogs;
        return std::optional<QString>();
    });
    HeldLock lock(file);
    lock.releaseAfter(1000ms);
    QTimer::singleShot(300, w.get(), [&] {
        QTest::keyClick(w->超级列表框1, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(w.get(), Qt::Key_P, Qt::ControlModifier);
    });
    w->超级列表框1->setCurrentIndex(w->超级列表框1->model()->index(0, 0));
    QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
    SaveDialogHook::clear();
    QCOMPARE(saveDialogs, 0);
    // No box of 打印… (no printer here) either: the deletion alone happened.
    QVERIFY(shown.shown.isEmpty());
    QCOMPARE(file.rows(), QList<Person>{kPeople[1]});
}

// 保存并新增 waits a moment for a lock; the dialog then takes typing again.
void LockWaitInputTest::addDialogTakesTypingAfterAShortWait()
{
    RosterFile file(kPeople);
    auto w = startMainWindow(file);
    QVERIFY(w);
    std::unique_ptr<HeldLock> lock;
    int phase = 0;
    QString typedAfter;
    whenUp([&] {
        auto* dialog = w->findChild<AddPersonDialog*>();
        if (!dialog || !dialog->isVisible())
            return false;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("编辑框_姓名"));
        if (phase++ == 0) {
            QTest::keyClicks(name, QStringLiteral("abc"));
            lock = std::make_unique<HeldLock>(file);
            lock->releaseAfter(300ms);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("按钮_保存并新增")), Qt::LeftButton);
            return false; // look again once the save is done
        }
        QTest::keyClicks(name, QStringLiteral("xyz"));
        typedAfter = name->text();
        dialog->reject();
        return true;
    });
    QTest::mouseClick(w->按钮_添加, Qt::LeftButton);
    QCOMPARE(typedAfter, QStringLiteral("xyz"));
    QCOMPARE(file.rows().size(), 3);
}

QTEST_MAIN(LockWaitInputTest)
#include "LockWaitInputTest.moc"

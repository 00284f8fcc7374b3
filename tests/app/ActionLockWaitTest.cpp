// An action's waits for another program's lock on the roster file: one
// wait for the whole action however many reads it makes, and while it
// waits the mouse shows it, the window repaints and takes no input.

#include "app/MainWindow.h"
#include "roster/RosterPanel.h"
#include "schedule/ScheduleGeneration.h"
#include "schedule/SchedulePress.h"
#include "tests/schedule/ScheduleFixture.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/PaintWatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// 甲 alone holds kLeaderPost, so a drawn-up schedule can only show 甲 in the leader column; the
// second test also compares the file's rows with this list.
const QList<Person> kPeople{{QStringLiteral("甲"), kLeaderPost, kMan},
                            {QStringLiteral("乙"), kStaffPost, kMan},
                            {QStringLiteral("丙"), kStaffPost, kMan}};

} // namespace

class ActionLockWaitTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init and cleanup around every data row, so no row inherits the seams of the one
    // before.
    void init() { useTestSeams(); }
    void cleanup() { resetTestSeams(); }

    void onePressSharesOneWait_data();
    void onePressSharesOneWait();
    void waitShowsAndTakesNoInput();
};

void ActionLockWaitTest::onePressSharesOneWait_data()
{
    QTest::addColumn<int>("firstHoldMs");  // the lock held as the press begins
    QTest::addColumn<int>("secondHoldMs"); // taken again as its read of the staff begins
    QTest::addColumn<bool>("drawnUp");
    // 800 + 800 = 1600 ms must fit the bound, while 2000 + 2000 = 4000 ms must exceed it.
    QTest::newRow("both waits together within the bound") << 800 << 800 << true;
    // Each alone would fit; the two together do not.
    QTest::newRow("both waits together beyond the bound") << 2000 << 2000 << false;
}

void ActionLockWaitTest::onePressSharesOneWait()
{
    QFETCH(int, firstHoldMs);
    QFETCH(int, secondHoldMs);
    QFETCH(bool, drawnUp);
    RosterFile file(kPeople);
    auto w = startMainWindow(file);
    QVERIFY(w);
    w->日期框_开始->setDate(QDate(2016, 3, 1));
    w->日期框_结束->setDate(QDate(2016, 3, 7));
    // What the grid must still show if the press fails.
    const QStringList before = dayColumnTexts(w->grid(), 1);
    ScriptedMessages shown;

    // Declared outside the block so that the lock taken in the callback outlives the hook.
    std::unique_ptr<HeldLock> second;
    HeldLock first(file);
    first.releaseAfter(std::chrono::milliseconds(firstHoldMs));
    {
        OnStatementStart takenAgain(w->数据库连接.handle(), kStaffQuery, [&] {
            second = std::make_unique<HeldLock>(file);
            second->releaseAfter(std::chrono::milliseconds(secondHoldMs));
        });
        QTest::mouseClick(w->按钮_排班, Qt::LeftButton);
        // Proves that the staff query ran and the second lock was taken; it also keeps the release
        // below from dereferencing null.
        QVERIFY(second);
    }
    // In the failing row the press gives up before the second hold has run out.
    second->release();

    QCOMPARE(shown.texts(), drawnUp ? QList<QString>() : QList<QString>{kScheduleReadFailedMessage});
    // 1 to 7 March, both included, makes seven rows.
    QCOMPARE(dayColumnTexts(w->grid(), 1),
             drawnUp ? QStringList(7, QStringLiteral("甲")) : before);
    QVERIFY(!QApplication::overrideCursor());
}

void ActionLockWaitTest::waitShowsAndTakesNoInput()
{
    RosterFile file(kPeople);
    auto w = startMainWindow(file);
    QVERIFY(w);
    ScriptedMessages shown;
    PaintWatch paints;
    w->installEventFilter(&paints);
    HeldLock lock(file);

    bool looked = false;
    std::optional<Qt::CursorShape> cursor;
    // The click on 按钮_删除 returns only after the wait, so the look inside is queued beforehand and
    // fires only if the wait runs events. It stores what it sees, because a failing QVERIFY in
    // here would leave just the lambda.
    QTimer::singleShot(300, w.get(), [&] {
        looked = true;
        cursor = QApplication::overrideCursor() ? std::optional(QApplication::overrideCursor()->shape())
                                                : std::nullopt;
        QTest::mouseClick(w->选择框1, Qt::LeftButton);
        // Set after the click, so that the repaint requested next is what gets counted.
        paints.waiting = true;
        w->update();
    });
    w->超级列表框1->setCurrentIndex(w->超级列表框1->model()->index(0, 0));
    QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
    paints.waiting = false;
    // Held throughout the delete, which therefore has to run out of time and fail.
    lock.release();

    QVERIFY2(looked, "nothing ran while the delete waited");
    QCOMPARE(cursor, std::optional(Qt::WaitCursor));
    // Still checked: the click made during the wait was dropped, not delivered late.
    QVERIFY(w->选择框1->isChecked());
    QVERIFY(paints.paintsWhileWaiting > 0);
    QCOMPARE(shown.texts(), QList<QString>{kDeleteFailedMessage});
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(file.rows(), kPeople);
}

QTEST_MAIN(ActionLockWaitTest)
#include "ActionLockWaitTest.moc"

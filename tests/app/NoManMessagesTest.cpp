// The real box "找不到男性人员！无法安排" during a press of 排班 with a
// women-only staff: its check box ends the messages of the press, and the
// main window can still be closed, which ends the program.

#include "app/MainWindow.h"
#include "schedule/NightShiftRule.h"
#include "tests/support/MainWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

enum class AtFirstBox { PressOk, TickAndPressOk, CloseMainWindow };

// Hidden boxes are passed over, so a box that was answered but still exists does not count as
// shown. Null means that no box is up.
QMessageBox* shownBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

QPushButton* okButton(QMessageBox* box)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QStringLiteral("确定"))
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

} // namespace

// Lets the enum be the type of a test data column for addColumn() and QFETCH. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(AtFirstBox)

class NoManMessagesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { useTestSeams(); }
    void cleanup() { resetTestSeams(); }

    void firstBoxEndsTheFloodOrTheProgram_data();
    void firstBoxEndsTheFloodOrTheProgram();
};

void NoManMessagesTest::firstBoxEndsTheFloodOrTheProgram_data()
{
    QTest::addColumn<AtFirstBox>("atFirstBox");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("programEnds");
    // Ten days of women only: a box for every day.
    QTest::newRow("确定 alone: the next day's box follows") << AtFirstBox::PressOk << 10 << false;
    QTest::newRow("ticked: no other box this press") << AtFirstBox::TickAndPressOk << 1 << false;
    QTest::newRow("the main window closed: the program ends") << AtFirstBox::CloseMainWindow << 1 << true;
}

void NoManMessagesTest::firstBoxEndsTheFloodOrTheProgram()
{
    QFETCH(AtFirstBox, atFirstBox);
    QFETCH(int, boxes);
    QFETCH(bool, programEnds);
    RosterFile file({{QStringLiteral("甲"), kLeaderPost, kWoman},
                     {QStringLiteral("乙"), kStaffPost, kWoman},
                     {QStringLiteral("丙"), kStaffPost, kWoman}});
    std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    // Both end days count: the start plus nine gives ten days, hence the ten boxes of the first
    // row.
    window->日期框_结束->setDate(window->日期框_开始->date().addDays(9));

    int shown = 0;
    // The box already dealt with. The watch runs about every millisecond and would otherwise count
    // and answer the same box several times.
    QMessageBox* answered = nullptr;
    // Timers still pending are dropped with this object, so a watch armed last cannot run on the
    // locals of a finished row.
    QObject timerOwner;
    std::function<void()> watch = [&] {
        QMessageBox* box = shownBox();
        if (box && box != answered) {
            answered = box;
            ++shown;
            QCOMPARE(box->text(), kNoManFoundMessage);
            QCOMPARE(box->windowTitle(), kDefaultCaption);
            QVERIFY(box->checkBox());
            QCOMPARE(box->checkBox()->text(), kNoMoreNoManNotices);
            QVERIFY(!box->checkBox()->isChecked());
            // Nothing holds the window manager's close of the main window
            // back, and no other input reaches it.
            QCOMPARE(QGuiApplication::modalWindow(), nullptr);
            // The click must have no effect. One that got through would flip the check box, and
            // the state checked next could not hold over ten boxes in a row.
            QTest::mouseClick(window->选择框1, Qt::LeftButton);
            QVERIFY(window->选择框1->isChecked());
            // The tick alone closes nothing; the same pass goes on to the else branch below and
            // presses OK. The click lands near the left edge, where the indicator is, not in the
            // middle of the widget.
            if (shown == 1 && atFirstBox == AtFirstBox::TickAndPressOk)
                QTest::mouseClick(box->checkBox(), Qt::LeftButton, {}, QPoint(4, box->checkBox()->height() / 2));
            if (shown == 1 && atFirstBox == AtFirstBox::CloseMainWindow)
                window->close();
            else
                QTest::mouseClick(okButton(box), Qt::LeftButton);
        }
        // A later box may be created at the address of an earlier one, so the pointer is forgotten
        // as soon as no box is up.
        if (!shownBox())
            answered = nullptr;
        QTimer::singleShot(1, &timerOwner, watch);
    };
    QTimer::singleShot(0, &timerOwner, watch);

    bool endedDuringThePress = false;
    // Runs only once exec() is going. The click returns when the press with its boxes is over,
    // while the watch answers them from the event loop running meanwhile. Visibility is read
    // before the close() that ends the rows whose window is still open.
    QTimer::singleShot(0, window.get(), [&] {
        window->按钮_排班->click();
        endedDuringThePress = !window->isVisible();
        window->close();
    });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(shown, boxes);
    QCOMPARE(endedDuringThePress, programEnds);
    QVERIFY(!shownBox());
}

QTEST_MAIN(NoManMessagesTest)
#include "NoManMessagesTest.moc"

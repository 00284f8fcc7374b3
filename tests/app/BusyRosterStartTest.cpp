// The start-up on a roster file that another program keeps locked beyond
// the usual wait: a box says so and waits, for as long as the user likes,
// until the file is free (the window then opens as usual) or its 取消 ends
// the start without a word.

#include "app/BusyRosterWait.h"
#include "app/MainWindow.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TableTexts.h"
#include "ui/TitleBarRoom.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

namespace {

enum class Then { Release, Cancel };

// Once the wait box is up: what it shows, and what the test does there.
class WhenWaitBoxShows {
public:
    explicit WhenWaitBoxShows(std::function<void(QProgressDialog*)> act) : act_(std::move(act))
    {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QProgressDialog*>(top);
                if (!box || !box->isVisible())
                    continue;
                timer_.stop();
                shown = {box->windowTitle(), box->labelText(), box->findChild<QAbstractButton*>()->text(),
                         QApplication::activeModalWidget() == box};
                captionFits = box->width() >= titleBarWidth(box->windowTitle());
                act_(box);
                return;
            }
        });
        timer_.start(20);
    }

    struct Shown {
        QString caption, text, button;
        bool modal = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    std::optional<Shown> shown;
    // The title bar has room for the whole caption.
    bool captionFits = false;

private:
    std::function<void(QProgressDialog*)> act_;
    QTimer timer_;
};

} // namespace

Q_DECLARE_METATYPE(Then)

class BusyRosterStartTest : public QObject {
    Q_OBJECT

private slots:
    void init() { useTestSeams(); }
    void cleanup() { resetTestSeams(); }

    void lockedFileIsWaitedFor_data();
    void lockedFileIsWaitedFor();
    // Last: once the program is ending, no event loop of this test runs.
    void programEndingDuringTheWaitSaysNothing();
};

void BusyRosterStartTest::lockedFileIsWaitedFor_data()
{
    QTest::addColumn<Then>("then");
    QTest::addColumn<int>("holdOnMs"); // how long the lock stays once the box is up
    QTest::addColumn<bool>("opens");
    QTest::newRow("released at once") << Then::Release << 0 << true;
    // Longer than the usual wait again: the box stays for as long as it takes.
    QTest::newRow("released after a longer time") << Then::Release << 4000 << true;
    QTest::newRow("cancelled") << Then::Cancel << 0 << false;
}

void BusyRosterStartTest::lockedFileIsWaitedFor()
{
    QFETCH(Then, then);
    QFETCH(int, holdOnMs);
    QFETCH(bool, opens);
    const Person zhang{QStringLiteral("张三"), kStaffPost, kMan};
    RosterFile file({zhang});
    ScriptedMessages messages;
    HeldLock lock(file);
    WhenWaitBoxShows whenShown([&](QProgressDialog* box) {
        if (then == Then::Cancel)
            box->findChild<QAbstractButton*>()->click();
        else
            lock.releaseAfter(std::chrono::milliseconds(holdOnMs));
    });

    MainWindow w;
    QCOMPARE(prepareMainWindow(w, file.path()), opens);

    QVERIFY2(whenShown.shown, "no wait box");
    QCOMPARE(*whenShown.shown, (WhenWaitBoxShows::Shown{kRosterBusyCaption, kRosterBusyText, "取消", true}));
    QVERIFY(whenShown.captionFits);
    QVERIFY(messages.shown.isEmpty());
    if (opens)
        QCOMPARE(columnTexts(w.超级列表框1, 0), QStringList{zhang.姓名});
    QCOMPARE(w.数据库连接.isOpen(), opens);
    for (QWidget* top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QProgressDialog*>(top));
    lock.release();
    QCOMPARE(file.rows(), QList<Person>{zhang});
}

// A termination signal while the box waits ends every event loop, as the
// close button does (app/TerminationSignals): the start ends without a
// word, not with the message for a damaged file, and the file stays as it is.
void BusyRosterStartTest::programEndingDuringTheWaitSaysNothing()
{
    const Person zhang{QStringLiteral("张三"), kStaffPost, kMan};
    RosterFile file({zhang});
    ScriptedMessages messages;
    HeldLock lock(file);
    WhenWaitBoxShows whenShown([](QProgressDialog*) { QCoreApplication::exit(0); });

    MainWindow w;
    QVERIFY(!prepareMainWindow(w, file.path()));
    QVERIFY2(whenShown.shown, "no wait box");
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(!w.数据库连接.isOpen());
    lock.release();
    QCOMPARE(file.rows(), QList<Person>{zhang});
}

QTEST_MAIN(BusyRosterStartTest)
#include "BusyRosterStartTest.moc"

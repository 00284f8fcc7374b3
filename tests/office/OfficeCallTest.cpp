// The wait on a request to the office, without an office: requests that
// block until the test lets them go. What the wait window says and offers,
// that "取消" and the time limit give up at once while the late result
// still reaches its leftover, and that the other windows take no input
// meanwhile.

#include "office/OfficeCall.h"
#include "tests/support/ScriptedWaits.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include <future>

using namespace std::chrono_literals;
using OfficeCall::Wait;

namespace {

// A request that blocks until opened, and the leftover it hands its late
// result to.
struct BlockedRequest {
    std::shared_ptr<std::promise<void>> gate = std::make_shared<std::promise<void>>();
    std::shared_ptr<std::promise<int>> leftover = std::make_shared<std::promise<int>>();

    std::optional<int> run(Wait wait, int result)
    {
        const std::shared_future<void> opened = gate->get_future().share();
        return OfficeCall::request<int>(
            wait,
            [opened, result] {
                opened.wait();
                return result;
            },
            [late = leftover](int& value) { late->set_value(value); });
    }
    // Lets the request end and waits for its leftover.
    int open()
    {
        std::future<int> late = leftover->get_future();
        gate->set_value();
        return late.get();
    }
};

} // namespace

class OfficeCallTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(!QApplication::overrideCursor()); }

    void waitWindowSaysWhatItWaitsFor_data();
    void waitWindowSaysWhatItWaitsFor();
    void finishedRequestGivesItsResult();
    void cancelGivesUpAtOnceAndTheLateResultIsUndone();
    void timeLimitGivesUp();
    void escapeCancelsToo();
    void otherWindowsTakeNoInputMeanwhile();
    void writeLimitGrowsWithTheCells_data();
    void writeLimitGrowsWithTheCells();
    void givenUpRequestKnowsOnItsThread();
};

void OfficeCallTest::writeLimitGrowsWithTheCells_data()
{
    QTest::addColumn<int>("wait");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("limitMs");
    QTest::newRow("write of nothing") << int(Wait::Writing) << 0 << 60000;
    QTest::newRow("a year") << int(Wait::Writing) << 1468 << 60734;
    // 1900-01-01 to 2099-12-31: 73,049 days and the title row, four columns.
    QTest::newRow("two centuries") << int(Wait::Writing) << 292200 << 206100;
    QTest::newRow("a read is not a write") << int(Wait::Reading) << 292200 << 60000;
    QTest::newRow("start") << int(Wait::Starting) << 292200 << 90000;
}

void OfficeCallTest::writeLimitGrowsWithTheCells()
{
    QFETCH(int, wait);
    QFETCH(int, cells);
    QFETCH(int, limitMs);
    QCOMPARE(OfficeCall::limitOf(Wait(wait), std::size_t(cells)).count(), limitMs);
}

// A request given up sees it on its own thread (and asks no more of the
// office); one that finishes in time does not.
void OfficeCallTest::givenUpRequestKnowsOnItsThread()
{
    QCOMPARE(OfficeCall::request<bool>(Wait::Writing, [] { return OfficeCall::givenUp(); }), std::optional(false));

    auto gate = std::make_shared<std::promise<void>>();
    auto seen = std::make_shared<std::promise<bool>>();
    const std::shared_future<void> opened = gate->get_future().share();
    {
        ScriptedWaits waits(ScriptedWaits::Cancel, 600s);
        QCOMPARE(OfficeCall::request<bool>(
                     Wait::Writing,
                     [opened] {
                         opened.wait();
                         return OfficeCall::givenUp();
                     },
                     [seen](bool& late) { seen->set_value(late); }),
                 std::nullopt);
    }
    QVERIFY(!OfficeCall::givenUp()); // not a request's thread
    gate->set_value();
    QCOMPARE(seen->get_future().get(), true);
}

void OfficeCallTest::waitWindowSaysWhatItWaitsFor_data()
{
    QTest::addColumn<int>("wait");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << int(Wait::Starting) << "正在启动 LibreOffice……";
    QTest::newRow("new document") << int(Wait::NewDocument) << "正在新建表格……";
    QTest::newRow("read") << int(Wait::Reading) << "正在读取工作簿……";
    QTest::newRow("write") << int(Wait::Writing) << "正在写入表格……";
    QTest::newRow("close") << int(Wait::Closing) << "正在关闭工作簿……";
}

void OfficeCallTest::waitWindowSaysWhatItWaitsFor()
{
    QFETCH(int, wait);
    QFETCH(QString, text);
    BlockedRequest request;
    ScriptedWaits waits(ScriptedWaits::Cancel);

    QCOMPARE(request.run(Wait(wait), 1), std::nullopt);

    QCOMPARE(waits.shown, (QList<ScriptedWaits::Shown>{{text, "取消", true, true}}));
    QCOMPARE(request.open(), 1);
}

void OfficeCallTest::finishedRequestGivesItsResult()
{
    bool leftoverRan = false;
    const std::optional<int> result
        = OfficeCall::request<int>(Wait::Reading, [] { return 42; }, [&](int&) { leftoverRan = true; });
    QCOMPARE(result, std::optional<int>(42));
    QVERIFY(!leftoverRan);
}

void OfficeCallTest::cancelGivesUpAtOnceAndTheLateResultIsUndone()
{
    BlockedRequest request;
    ScriptedWaits waits(ScriptedWaits::Cancel, 600s);

    // Returns while the request still blocks: nothing waits for it.
    QCOMPARE(request.run(Wait::Writing, 7), std::nullopt);

    QCOMPARE(waits.texts(), QStringList{"正在写入表格……"});
    QCOMPARE(request.open(), 7);
}

void OfficeCallTest::timeLimitGivesUp()
{
    BlockedRequest request;
    ScriptedWaits waits(ScriptedWaits::KeepWaiting, 200ms);

    QCOMPARE(request.run(Wait::Starting, 3), std::nullopt);

    QCOMPARE(waits.texts(), QStringList{"正在启动 LibreOffice……"});
    QCOMPARE(request.open(), 3);
}

void OfficeCallTest::escapeCancelsToo()
{
    BlockedRequest request;
    ScriptedWaits waits(ScriptedWaits::KeepWaiting, 600s);
    waits.meanwhile = [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); };

    QCOMPARE(request.run(Wait::Reading, 5), std::nullopt);
    QCOMPARE(request.open(), 5);
}

void OfficeCallTest::otherWindowsTakeNoInputMeanwhile()
{
    QPushButton button(QStringLiteral("导出"));
    int clicks = 0;
    connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    BlockedRequest request;
    ScriptedWaits waits(ScriptedWaits::Cancel, 600s);
    waits.meanwhile = [&] {
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClick(&button, Qt::Key_Space);
    };

    QCOMPARE(request.run(Wait::Reading, 1), std::nullopt);
    QCOMPARE(clicks, 0);
    QCOMPARE(request.open(), 1);

    // Once the wait is over, the window takes input again.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

QTEST_MAIN(OfficeCallTest)
#include "OfficeCallTest.moc"

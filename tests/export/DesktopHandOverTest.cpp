// "导出" where LibreOffice cannot be had: the table goes to the desktop's
// default program for .xlsx files (a fake one, registered in a private XDG
// data folder, that records the file it was given), in a private folder of
// its own, through the real xdg-open; without such a program the failure
// message stands. xdg-open's verdict is awaited, visibly: a failure gives
// the message, a program still running is left to run. Runs in a process
// of its own, before any office was reached.

#include "app/MainWindow.h"
#include "export/DesktopSpreadsheet.h"
#include "export/ScheduleExport.h"
#include "office/OfficeModule.h"
#include "tests/export/ForeignReader.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/PaintWatch.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/support/ScriptedWaits.h"
#include "tests/support/TestOffice.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QJsonArray>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <sys/time.h>

using Rows = QList<QStringList>;
using Program = PrivateDesktop::Program;
using namespace std::chrono_literals;

namespace {

const Rows kDays{{"2016年2月26日", "王五", "=1+1", "+1"},
                 {"2016年2月27日", "@x", "", "赵六"},
                 {"2016年2月28日", "-1", " 钱 七 ", "007"}};

const QList<ShownMessage> kExportFailed{{kExportFailedMessage, kButtonsOk, QStringLiteral("失败")}};

// Sets a folder's times back by the given number of hours.
bool makeOlder(const QString& path, int hours)
{
    const qint64 then = QDateTime::currentSecsSinceEpoch() - qint64(hours) * 3600;
    const timeval times[2] = {{time_t(then), 0}, {time_t(then), 0}};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

QStringList handOverFolders(const PrivateDesktop& desktop)
{
    return QDir(desktop.tempDir()).entryList({kHandOverFolderPrefix + "*"}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// Whether the process is gone altogether: ended, and collected by its parent.
bool collected(int pid)
{
    return pid > 0 && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// The program's end as a termination signal brings it: every event loop
// is told to end.
void endTheProgram()
{
    QCoreApplication::exit(0);
}

// Presses the wait window's "取消", or ends the program, once the fake
// program runs.
void stopOnceTheProgramRuns(const PrivateDesktop& desktop, bool programEnds)
{
    auto* poll = new QTimer(QApplication::activeModalWidget());
    QObject::connect(poll, &QTimer::timeout, [poll, &desktop, programEnds] {
        if (desktop.runningProgram() <= 0)
            return;
        poll->stop();
        if (programEnds)
            endTheProgram();
        else if (auto* cancel = poll->parent()->findChild<QPushButton*>("按钮_取消"))
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    poll->start(20);
}

} // namespace

class DesktopHandOverTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tableGoesToTheDesktopsProgramForWorkbooks();
    void withoutSuchAProgramTheFailureMessageStands();
    void openersVerdict_data();
    void openersVerdict();
    void programThatKeepsRunningIsLeftToRun();
    void stoppedWait_data();
    void stoppedWait();
    void handOversOlderThanADayAreRemoved();
#ifdef DUTY_ROSTER_WITH_OFFICE
    // Last: it loads the module.
    void officeThatCannotStartHandsOverToo();
#endif

private:
    // Clicks "导出" with the days in the grid and waits for the fake program
    // to get the file; checks what it got.
    void exportAndExpectTheHandOver(PrivateDesktop& desktop);

    std::unique_ptr<RosterFile> roster_;
    std::unique_ptr<MainWindow> window_;
};

void DesktopHandOverTest::init()
{
    useTestSeams();
    // A machine without LibreOffice's module, unless a case says otherwise.
    OfficeModule::setPathForTests(QDir::temp().filePath("no-such-folder/duty-roster-uno"));
    // Long enough for any answer of xdg-open on a busy machine, unless a
    // case says otherwise.
    DesktopSpreadsheet::setVerdictWaitForTests(60s);
    roster_ = std::make_unique<RosterFile>();
    window_ = startMainWindow(*roster_);
    QVERIFY(window_);
    window_->grid().setRowCount(int(kDays.size()) + 1);
    for (int j = 0; j < kDays.size(); ++j)
        for (int c = 0; c < 4; ++c)
            window_->grid().setCellText(j + 1, c, kDays[j][c]);
}

void DesktopHandOverTest::cleanup()
{
    DesktopSpreadsheet::setVerdictWaitForTests(std::nullopt);
    window_.reset();
    roster_.reset();
    OfficeModule::setPathForTests(QString());
    resetTestSeams();
    // Every wait gave the cursor back.
    QVERIFY(!QApplication::overrideCursor());
}

void DesktopHandOverTest::exportAndExpectTheHandOver(PrivateDesktop& desktop)
{
    desktop.registerApplication(kXlsxMimeType);
    ScriptedMessages messages;

    QTest::mouseClick(window_->按钮_导出, Qt::LeftButton);

    QVERIFY(messages.shown.isEmpty());
    QVERIFY(!window_->Excel工作簿1.document());
    // The verdict came from the program: it has run by now.
    QVERIFY(!desktop.openedPath().isEmpty());
    // Through the desktop entry, found by the file's type in the MIME
    // database, never one of xdg-open's last resorts.
    QCOMPARE(desktop.lastResortsAsked(), QStringList());

    // A name that says what it is, in a folder of its own that only this
    // user may enter, in the temporary folder.
    const QFileInfo given(desktop.openedPath());
    QCOMPARE(given.fileName(), QStringLiteral("值班表 2016年2月26日至2016年2月28日.xlsx"));
    QCOMPARE(QDir(given.absolutePath()).absolutePath().section('/', 0, -2), QDir(desktop.tempDir()).absolutePath());
    QVERIFY(given.dir().dirName().startsWith(kHandOverFolderPrefix));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(given.absolutePath()) & others, QFile::Permissions());

    QString error;
    const QJsonObject read = readTableFile(desktop.openedCopy(), &error);
    QVERIFY2(!read.isEmpty(), qPrintable(error));
    const Rows table = Rows{kExportHeaders} + kDays;
    const QJsonArray rows = read["rows"].toArray();
    QCOMPARE(rows.size(), table.size());
    for (int r = 0; r < table.size(); ++r) {
        for (int c = 0; c < 4; ++c) {
            const QJsonObject cell = rows[r].toArray()[c].toObject();
            QCOMPARE(cell["text"].toString(), table[r][c]);
            if (!table[r][c].isEmpty())
                QCOMPARE(cell["kind"].toString(), QStringLiteral("s"));
        }
    }
}

void DesktopHandOverTest::tableGoesToTheDesktopsProgramForWorkbooks()
{
    PrivateDesktop desktop;
    QVERIFY(desktop.isValid());
    exportAndExpectTheHandOver(desktop);
}

void DesktopHandOverTest::withoutSuchAProgramTheFailureMessageStands()
{
    PrivateDesktop desktop;
    QVERIFY(desktop.isValid());
    ScriptedMessages messages;

    QTest::mouseClick(window_->按钮_导出, Qt::LeftButton);

    QCOMPARE(messages.shown, kExportFailed);
    QVERIFY(handOverFolders(desktop).isEmpty());
}

// What xdg-open answers decides: a program that opened the file and ended
// (0), no way to open it (3: here a session without a display, where it
// reads no desktop entry and its last resorts fail), a program that failed
// (4), or no answer within the wait, the program running on with the file.
void DesktopHandOverTest::openersVerdict_data()
{
    QTest::addColumn<int>("program");
    QTest::addColumn<bool>("display");
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<bool>("programRan");
    QTest::newRow("opens, exits 0") << int(Program::Opens) << true << true << true;
    QTest::newRow("exits 3, no method available") << int(Program::Opens) << false << false << false;
    QTest::newRow("exits 4, the program failed") << int(Program::Fails) << true << false << true;
    QTest::newRow("keeps running") << int(Program::KeepsRunning) << true << true << true;
}

void DesktopHandOverTest::openersVerdict()
{
    QFETCH(int, program);
    QFETCH(bool, display);
    QFETCH(bool, handedOver);
    QFETCH(bool, programRan);
    PrivateDesktop desktop;
    QVERIFY(desktop.isValid());
    desktop.registerApplication(kXlsxMimeType, Program(program));
    if (!display)
        desktop.hideDisplay();
    // One that keeps running never answers.
    if (Program(program) == Program::KeepsRunning)
        DesktopSpreadsheet::setVerdictWaitForTests(2s);
    ScriptedMessages messages;

    QTest::mouseClick(window_->按钮_导出, Qt::LeftButton);

    QCOMPARE(messages.shown, handedOver ? QList<ShownMessage>() : kExportFailed);
    // A failed hand-over leaves nothing behind; one that went keeps its
    // file for the program.
    QCOMPARE(handOverFolders(desktop).size(), handedOver ? 1 : 0);
    if (Program(program) == Program::KeepsRunning) {
        QTRY_VERIFY_WITH_TIMEOUT(desktop.runningProgram() > 0, 60000);
        QVERIFY(desktop.endRunningProgram());
        QTRY_VERIFY(collected(desktop.openerOfRunningProgram()));
    }
    QCOMPARE(!desktop.openedPath().isEmpty(), programRan);
    QCOMPARE(desktop.lastResortsAsked().contains("run-mailcap"), !display);
}

// No answer within the wait: the program shows the file and is left to
// run, neither killed nor waited for. The wait showed meanwhile, the window
// repainting and taking no input.
void DesktopHandOverTest::programThatKeepsRunningIsLeftToRun()
{
    PrivateDesktop desktop;
    QVERIFY(desktop.isValid());
    desktop.registerApplication(kXlsxMimeType, Program::KeepsRunning);
    DesktopSpreadsheet::setVerdictWaitForTests(2s);
    ScriptedMessages messages;
    PaintWatch paints;
    window_->installEventFilter(&paints);
    ScriptedWaits waits(ScriptedWaits::KeepWaiting);
    waits.meanwhile = [&] {
        // A second press would start a second hand-over.
        QTest::mouseClick(window_->按钮_导出, Qt::LeftButton);
        paints.waiting = true;
        window_->update();
    };

    QTest::mouseClick(window_->按钮_导出, Qt::LeftButton);
    paints.waiting = false;

    QCOMPARE(waits.shown, (QList<ScriptedWaits::Shown>{{kOpeningText, "取消", true, true}}));
    QVERIFY(paints.paintsWhileWaiting > 0);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(handOverFolders(desktop).size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(desktop.runningProgram() > 0, 60000);
    const int opener = desktop.openerOfRunningProgram();
    QVERIFY(!TestOffice::hasEnded(desktop.runningProgram()));
    QVERIFY(!TestOffice::hasEnded(opener));

    // Once the program ends, its opener ends with it and the program
    // collects it.
    QVERIFY(desktop.endRunningProgram());
    QTRY_VERIFY(collected(opener));
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(handOverFolders(desktop).size(), 1);
}

// "取消" on the wait, or the program's end (a termination signal):
// before anything was opened, the hand-over ends without a word and
// leaves nothing; once the program runs, the wait ends at once and the
// program is left to run with its file.
void DesktopHandOverTest::stoppedWait_data()
{
    QTest::addColumn<bool>("whileOpening");
    QTest::addColumn<bool>("programEnds");
    QTest::newRow("while asking for the default program") << false << false;
    QTest::newRow("while the program opens the file") << true << false;
    QTest::newRow("the program's end while asking for the default program") << false << true;
    QTest::newRow("the program's end while the program opens the file") << true << true;
}

void DesktopHandOverTest::stoppedWait()
{
    QFETCH(bool, whileOpening);
    QFETCH(bool, programEnds);
    PrivateDesktop desktop;
    QVERIFY(desktop.isValid());
    desktop.registerApplication(kXlsxMimeType, Program::KeepsRunning);
    // Far beyond the test's own limit: only the stop can end it.
    DesktopSpreadsheet::setVerdictWaitForTests(600s);
    ScriptedMessages messages;
    // The window shows at once, while the default program is asked for.
    ScriptedWaits waits(whileOpening || programEnds ? ScriptedWaits::KeepWaiting : ScriptedWaits::Cancel);
    if (whileOpening)
        waits.meanwhile = [&] { stopOnceTheProgramRuns(desktop, programEnds); };
    else if (programEnds)
        waits.meanwhile = endTheProgram;

    if (programEnds) {
        // Pressed from the main loop, as the user presses it, which the
        // program's end ends too.
        bool pressed = false;
        QTimer::singleShot(0, window_.get(), [&] {
            QTest::mouseClick(window_->按钮_导出, Qt::LeftButton);
            pressed = true;
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(pressed);
    } else {
        QTest::mouseClick(window_->按钮_导出, Qt::LeftButton);
    }

    QCOMPARE(waits.texts(), QStringList{kOpeningText});
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(handOverFolders(desktop).size(), whileOpening ? 1 : 0);
    if (whileOpening) {
        const int opener = desktop.openerOfRunningProgram();
        QVERIFY(!TestOffice::hasEnded(desktop.runningProgram()));
        QVERIFY(desktop.endRunningProgram());
        QTRY_VERIFY(collected(opener));
    } else {
        QVERIFY(desktop.openedPath().isEmpty());
    }
}

void DesktopHandOverTest::handOversOlderThanADayAreRemoved()
{
    PrivateDesktop desktop;
    QVERIFY(desktop.isValid());
    QDir temp(desktop.tempDir());
    for (const QString& name : {kHandOverFolderPrefix + "old", kHandOverFolderPrefix + "young", QString("other-old")})
        QVERIFY(temp.mkpath(name + "/值班表.xlsx.d"));
    QVERIFY(makeOlder(temp.filePath(kHandOverFolderPrefix + "old"), 25));
    QVERIFY(makeOlder(temp.filePath(kHandOverFolderPrefix + "young"), 23));
    QVERIFY(makeOlder(temp.filePath("other-old"), 48));

    exportAndExpectTheHandOver(desktop);

    QVERIFY(!temp.exists(kHandOverFolderPrefix + "old"));
    QVERIFY(temp.exists(kHandOverFolderPrefix + "young"));
    QVERIFY(temp.exists("other-old"));
    QCOMPARE(handOverFolders(desktop).size(), 2);
}

#ifdef DUTY_ROSTER_WITH_OFFICE
void DesktopHandOverTest::officeThatCannotStartHandsOverToo()
{
    OfficeModule::setPathForTests(QString());
    const TestOffice office(QStringLiteral("/bin/false"), 20000);
    QVERIFY2(office.api(), qPrintable(TestOffice::errorString()));
    PrivateDesktop desktop;
    QVERIFY(desktop.isValid());
    exportAndExpectTheHandOver(desktop);
}
#endif

QTEST_MAIN(DesktopHandOverTest)
#include "DesktopHandOverTest.moc"

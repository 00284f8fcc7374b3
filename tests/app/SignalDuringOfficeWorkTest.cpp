// The program ended by SIGTERM, SIGINT or SIGHUP while "导出" hands a long
// table (every day from 1990 to 2099, ten blocks of rows) to the office it
// started, or while "导入" waits for it to load a workbook that keeps it
// busy (a sheet of some 1.9 GB): at each point the program ends with code 0,
// never a crash, and the office ends with it, unless the export got as far
// as showing the table, which is the user's then and keeps the office.
//
// The program runs in a process of its own: this binary again, started with
// kProgramArgument, which does what main() does (the program's own start,
// its window on a roster file, its main loop) and presses 排班 and 导出, or
// 导入 with the workbook named. It reports how far it got on its standard
// output; the test sends the signal at the point a row names. The office
// runs on the user's own profile, as the program's does, in a home folder
// of the test's.

#include "app/MainWindow.h"
#include "app/ProgramStart.h"
#include "office/OfficeCall.h"
#include "office/OfficeModule.h"
#include "office/uno/OfficeAbi.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestOffice.h"
#include "tests/support/TestSupport.h"
#include "ui/CommonDialog.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

constexpr char kProgramArgument[] = "--run-the-program";

// Ten blocks of 4,096 rows.
const QDate kFirstDay(1990, 1, 1);
const QDate kLastDay(2099, 12, 31);

// Men only: the night-shift rule finds a man for every night, and no box
// asks anything.
const QList<Person> kPeople{{"甲", "值班领导", "男"}, {"乙", "值班领导", "男"}, {"丙", "值班人员", "男"},
                            {"丁", "值班人员", "男"}, {"戊", "值班人员", "男"}};

// The program, as main() runs it, with a schedule of kFirstDay to kLastDay
// and 导出 pressed once its loop runs, or 导入 with the workbook named after
// kProgramArgument. Prints a line whenever it gets further: "office PID"
// once it started an office, "blocks N" for the blocks of rows stored,
// "waits TEXT" for each wait window shown, "exported" once 导出 returned
// with no message shown.
int runTheProgram(int argc, char* argv[])
{
    const QString workbook = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QApplication app(argc, argv);
    ProgramStart::prepareProcess();
    useTestSeams();
    const RosterFile file(kPeople);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    if (!window)
        return 2;
    window->日期框_开始->setDate(kFirstDay);
    window->日期框_结束->setDate(kLastDay);
    window->按钮_排班->click();

    const auto say = [](const QByteArray& line) {
        std::fputs(line.constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    int office = 0;
    long long blocks = 0;
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, [&] {
        const DutyOfficeApi* api = OfficeModule::loadedApi();
        if (!api)
            return;
        if (const int pid = api->startedProcessId(); pid != 0 && pid != office)
            say("office " + QByteArray::number(office = pid));
        if (const long long done = api->blocksDone(); done != blocks)
            say("blocks " + QByteArray::number(blocks = done));
    });
    progress.start(20);
    OfficeWaitHook::setResponder([&](QDialog& wait) {
        if (const auto* label = wait.findChild<QLabel*>(QStringLiteral("标签_等待")))
            say("waits " + label->text().toUtf8());
    });
    if (!workbook.isEmpty()) {
        FileDialogHook::setResponder([&](const FileDialogRequest&) { return std::optional<QString>(workbook); });
        MessageBoxHook::setResponder([](const ShownMessage&) { return int(kResultOk); });
        QTimer::singleShot(0, window->按钮_导入, &QPushButton::click);
        return QApplication::exec();
    }
    QTimer::singleShot(0, window.get(), [&] {
        bool message = false;
        MessageBoxHook::setResponder([&](const ShownMessage&) {
            message = true;
            return int(kResultOk);
        });
        window->按钮_导出->click();
        MessageBoxHook::clear();
        if (!message && window->Excel工作簿1.document())
            say("exported");
    });
    return QApplication::exec();
}

// The processes of the office a program started: each carries the pipe
// that program named after its own process id.
QList<int> officeOf(qint64 programPid)
{
    const QByteArray pipe = "pipe,name=duty-roster-" + QByteArray::number(programPid) + '-';
    QList<int> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number || TestOffice::hasEnded(pid))
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(pipe))
            found.append(pid);
    }
    return found;
}

void killAll(const QList<int>& pids)
{
    for (int pid : pids) {
        kill(pid, SIGKILL);
        kill(pid, SIGCONT);
    }
}

} // namespace

class SignalDuringOfficeWorkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void programEndsAndTakesItsOfficeAlong_data();
    void programEndsAndTakesItsOfficeAlong();

private:
    QTemporaryDir home_;
    QString slowWorkbook_;
};

void SignalDuringOfficeWorkTest::initTestCase()
{
    QVERIFY(home_.isValid());
    QVERIFY2(QFile::exists(QCoreApplication::applicationDirPath() + "/libduty-roster-uno.so"),
             "the office module is not beside the test");
    slowWorkbook_ = home_.filePath("slow.ods");
    QProcess maker;
    maker.start("python3", {TESTS_SUPPORT_DIR "/make-slow-workbook.py", slowWorkbook_});
    QVERIFY2(maker.waitForFinished(120000) && maker.exitStatus() == QProcess::NormalExit && maker.exitCode() == 0,
             "the slow workbook could not be made");
}

void SignalDuringOfficeWorkTest::programEndsAndTakesItsOfficeAlong_data()
{
    QTest::addColumn<bool>("import");
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("officeStays");
    // The office launched, not yet answering.
    QTest::newRow("starting, SIGTERM") << false << QByteArray("office") << SIGTERM << false;
    QTest::newRow("first block stored, SIGINT") << false << QByteArray("blocks 1") << SIGINT << false;
    QTest::newRow("half the blocks, SIGHUP") << false << QByteArray("blocks 5") << SIGHUP << false;
    QTest::newRow("first block stored, SIGTERM") << false << QByteArray("blocks 1") << SIGTERM << false;
    // Stored whole: the columns are fitted, and the table shown.
    QTest::newRow("last block stored, SIGTERM") << false << QByteArray("blocks 10") << SIGTERM << false;
    QTest::newRow("table shown, SIGTERM") << false << QByteArray("exported") << SIGTERM << true;
    // The office too busy loading to answer when the program ends.
    const QByteArray loading = "waits " + QStringLiteral("正在读取工作簿……").toUtf8();
    QTest::newRow("workbook loading, SIGTERM") << true << loading << SIGTERM << false;
    QTest::newRow("workbook loading, SIGHUP") << true << loading << SIGHUP << false;
}

void SignalDuringOfficeWorkTest::programEndsAndTakesItsOfficeAlong()
{
    QFETCH(bool, import);
    QFETCH(QByteArray, point);
    QFETCH(int, signal);
    QFETCH(bool, officeStays);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Headless, on a profile of the test's own: the user's profile lies in
    // the home folder.
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("HOME", home_.path());
    environment.insert("XDG_CONFIG_HOME", home_.filePath("config"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList arguments{QString::fromLatin1(kProgramArgument)};
    if (import)
        arguments << slowWorkbook_;
    program.start(QCoreApplication::applicationFilePath(), arguments);
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    const qint64 pid = program.processId();
    const auto leftOver = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
        killAll(officeOf(pid));
    });

    // Until the point named (the start of a line the program says); the
    // program reports every step it passes.
    QByteArrayList said;
    QElapsedTimer waited;
    waited.start();
    bool reached = false;
    while (!reached && program.state() == QProcess::Running && waited.elapsed() < 240000) {
        program.waitForReadyRead(100);
        while (program.canReadLine()) {
            said << program.readLine().trimmed();
            reached = reached || said.last().startsWith(point);
        }
    }
    QVERIFY2(reached, qPrintable("the program never said \"" + point + "\"; it said: " + said.join(", ")
                                 + "; its errors: " + program.readAllStandardError()));
    const QList<int> office = officeOf(pid);
    QVERIFY(!office.isEmpty());

    QVERIFY(kill(pid_t(pid), signal) == 0);
    QVERIFY2(program.waitForFinished(60000), "the program did not end");

    const QByteArray errors = program.readAllStandardError();
    QVERIFY2(program.exitStatus() == QProcess::NormalExit,
             qPrintable(QStringLiteral("the program crashed; it said: %1").arg(QString::fromUtf8(errors))));
    QCOMPARE(program.exitCode(), 0);
    if (officeStays) {
        // The table is the user's now: the office stays, with it.
        QVERIFY(!officeOf(pid).isEmpty());
        return;
    }
    // Killed processes go once the kernel has taken them down, which on a
    // busy machine is not at once.
    QTRY_VERIFY2_WITH_TIMEOUT(officeOf(pid).isEmpty(), "the office outlived the program", 15000);
}

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kProgramArgument) == 0)
        return runTheProgram(argc, argv);
    QApplication app(argc, argv);
    SignalDuringOfficeWorkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SignalDuringOfficeWorkTest.moc"

// The program ended by SIGTERM, SIGINT and SIGHUP while it waits on the
// office it started: the time from the signal to the end of the program,
// its exit code, and the time until no process of that office is left. The
// waits: the office starting; the load of a workbook that keeps the office
// busy (a sheet of some 1.9 GB of XML in an .ods); the reading of an .ods of
// 1,048,576 rows; the export of every day from 1990 to 2099, while it
// stores its blocks of rows and once it stores no more (its columns fitted,
// the table about to show). The program runs in a process of its own (this
// benchmark again, started with "run"), as main() runs it, on a roster file
// of its own; the office on a private profile (headless without a display).
//
//   signal-end-bench

#include "app/EarlyRosterOpen.h"
#include "app/MainWindow.h"
#include "app/ProgramStart.h"
#include "bench/FillRoster.h"
#include "keyring/DatabasePassword.h"
#include "office/OfficeCall.h"
#include "office/OfficeModule.h"
#include "roster/NewRosterFile.h"
#include "roster/RosterStore.h"
#include "ui/CommonDialog.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("bench-key");

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The program: "run export ROSTER PROFILE" or "run import ROSTER PROFILE
// WORKBOOK". Says "office PID" once it started an office, "blocks N" for the
// blocks of rows read or stored, "waits TEXT" for each wait window shown.
int runTheProgram(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ProgramStart::prepareProcess();
    DatabasePassword::setForTests(kPassword);
    const QByteArray what = argv[2];
    const QString roster = QString::fromLocal8Bit(argv[3]);
    const QByteArray profile = argv[4];
    const QString workbook = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString();
    {
        QFile::remove(roster);
        RosterStore store;
        if (!createRosterFile(roster, kPassword) || !store.openStore(roster, kPassword)
            || !fillRoster(store, {{"甲", "值班领导", "男"}, {"乙", "值班人员", "男"}, {"丙", "值班人员", "男"}}))
            return 2;
    }
    OfficeModule::setPathForTests(QStringLiteral(DUTY_ROSTER_UNO_MODULE));
    const DutyOfficeApi* office = OfficeModule::api();
    if (!office)
        return 3;
    const DutyOfficeStartSettings settings{nullptr, profile.constData(), 0};
    office->setStartSettings(&settings);

    MainWindow window;
    if (!window.onMainWindowCreated(*ProgramStart::startRosterOpen(roster)))
        return 4;
    window.show();
    FileDialogHook::setResponder([&](const FileDialogRequest&) { return std::optional<QString>(workbook); });
    MessageBoxHook::setResponder([](const ShownMessage& m) {
        say("message " + m.text.toUtf8());
        return int(kResultOk);
    });
    OfficeWaitHook::setResponder([](QDialog& wait) {
        if (const auto* label = wait.findChild<QLabel*>(QStringLiteral("标签_等待")))
            say("waits " + label->text().toUtf8());
    });
    int started = 0;
    long long blocks = 0;
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, [&] {
        if (const int pid = office->startedProcessId(); pid != 0 && pid != started)
            say("office " + QByteArray::number(started = pid));
        if (const long long done = office->blocksDone(); done != blocks)
            say("blocks " + QByteArray::number(blocks = done));
    });
    progress.start(20);
    if (what == "export") {
        window.日期框_开始->setDate(QDate(1990, 1, 1));
        window.日期框_结束->setDate(QDate(2099, 12, 31));
        window.按钮_排班->click();
        QTimer::singleShot(0, window.按钮_导出, &QPushButton::click);
    } else {
        QTimer::singleShot(0, window.按钮_导入, &QPushButton::click);
    }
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
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QByteArray state = line.mid(line.lastIndexOf(')') + 2, 1);
        if (state == "Z" || state == "X")
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(pipe))
            found.append(pid);
    }
    return found;
}

struct Point {
    const char* name;
    QByteArray what;     // "export" or "import"
    QString workbook;    // for an import
    // Whether a line the program said is the point to signal at.
    std::function<bool(const QByteArray& line, long long blocks, bool waitsForReading)> reached;
};

struct Outcome {
    double endMs = -1;    // signal to the program's end
    double officeMs = -1; // signal to the last office process gone; -1: still there after 30 s
    int exitCode = -1;
    bool crashed = false;
};

Outcome signalAt(const Point& point, int signal, const QString& dir)
{
    Outcome outcome;
    QProcess program;
    program.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList arguments{QStringLiteral("run"), QString::fromLatin1(point.what), dir + QStringLiteral("/值班人员.db"),
                          dir + QStringLiteral("/profile")};
    if (!point.workbook.isEmpty())
        arguments << point.workbook;
    program.start(QCoreApplication::applicationFilePath(), arguments);
    if (!program.waitForStarted())
        return outcome;
    long long blocks = 0;
    bool waitsForReading = false;
    bool reached = false;
    QElapsedTimer waited;
    waited.start();
    while (!reached && program.state() == QProcess::Running && waited.elapsed() < 300000) {
        program.waitForReadyRead(20);
        while (!reached && program.canReadLine()) {
            const QByteArray line = program.readLine().trimmed();
            if (line.startsWith("blocks "))
                blocks = line.mid(7).toLongLong();
            if (line == QByteArray("waits ") + QStringLiteral("正在读取工作簿……").toUtf8())
                waitsForReading = true;
            reached = point.reached(line, blocks, waitsForReading);
        }
    }
    const qint64 pid = program.processId();
    if (!reached) {
        std::fprintf(stderr, "signal-end-bench: %s: the point was never reached\n", point.name);
        program.kill();
        program.waitForFinished();
        for (int office : officeOf(pid))
            kill(office, SIGKILL);
        return outcome;
    }
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    kill(pid_t(pid), signal);
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
    } else {
        outcome.endMs = double(sinceSignal.nsecsElapsed()) / 1e6;
        outcome.crashed = program.exitStatus() != QProcess::NormalExit;
        outcome.exitCode = program.exitCode();
    }
    while (!officeOf(pid).isEmpty() && sinceSignal.elapsed() < 30000)
        QThread::msleep(10);
    const QList<int> left = officeOf(pid);
    if (left.isEmpty())
        outcome.officeMs = double(sinceSignal.nsecsElapsed()) / 1e6;
    for (int office : left)
        kill(office, SIGKILL);
    return outcome;
}

bool makeWorkbooks(const QString& dir, QString& slow, QString& large)
{
    slow = dir + QStringLiteral("/slow.ods");
    QProcess maker;
    maker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    maker.start(QStringLiteral("python3"), {QStringLiteral(DUTY_ROSTER_SLOW_WORKBOOK_MAKER), slow});
    if (!maker.waitForFinished(300000) || maker.exitCode() != 0)
        return false;

    QFile csv(dir + QStringLiteral("/sheet1.csv"));
    if (!csv.open(QIODevice::WriteOnly))
        return false;
    QByteArray text("姓名,职务,性别\n");
    for (int i = 0; i < 1048575; ++i)
        text += "人员" + QByteArray::number(i) + (i % 10 == 0 ? ",值班领导," : ",值班人员,") + (i % 3 ? "男" : "女") + "\n";
    csv.write(text);
    csv.close();
    QProcess office;
    office.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    office.start(QStringLiteral("/usr/lib/libreoffice/program/soffice"),
                 {QStringLiteral("-env:UserInstallation=")
                      + QUrl::fromLocalFile(dir + QStringLiteral("/conversion-profile")).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--norestore"),
                  QStringLiteral("--infilter=CSV:44,34,76,1"), QStringLiteral("--convert-to"), QStringLiteral("ods"),
                  QStringLiteral("--outdir"), dir, csv.fileName()});
    if (!office.waitForFinished(600000) || office.exitCode() != 0)
        return false;
    office.readAllStandardOutput();
    large = dir + QStringLiteral("/sheet1.ods");
    return QFile::exists(large);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 5 && qstrcmp(argv[1], "run") == 0)
        return runTheProgram(argc, argv);

    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    QString slow;
    QString large;
    if (!dir.isValid() || !makeWorkbooks(dir.path(), slow, large)) {
        std::fprintf(stderr, "signal-end-bench: the workbooks could not be made\n");
        return 1;
    }
    const QString small = dir.filePath(QStringLiteral("small.ods"));
    QFile::copy(large, small); // any workbook: the office is signalled before it loads it

    const std::vector<Point> points{
        {"the office starting", "import", small,
         [](const QByteArray& line, long long, bool) { return line.startsWith("office "); }},
        {"a 1.9-GB-sheet .ods loading", "import", slow,
         [](const QByteArray&, long long blocks, bool reading) { return reading && blocks == 0; }},
        {"1,048,576 rows being read", "import", large,
         [](const QByteArray&, long long blocks, bool) { return blocks >= 20; }},
        {"1990-2099 being stored", "export", QString(),
         [](const QByteArray&, long long blocks, bool) { return blocks >= 3; }},
        {"1990-2099 stored, fitted", "export", QString(),
         [](const QByteArray&, long long blocks, bool) { return blocks >= 10; }},
    };
    const std::pair<int, const char*> kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    std::printf("the program ended by a signal while it waits on the office it started (%s)\n",
                qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  %-30s %-8s %13s %5s %14s\n", "waiting for", "signal", "program ends", "code", "office gone");
    bool all = true;
    double slowest = 0;
    for (const Point& point : points) {
        for (const auto& [signal, name] : kSignals) {
            const Outcome o = signalAt(point, signal, dir.path());
            const bool clean = o.endMs >= 0 && !o.crashed && o.exitCode == 0 && o.officeMs >= 0;
            all = all && clean;
            slowest = std::max(slowest, o.endMs);
            std::printf("  %-30s %-8s %10.0f ms %5s %11.0f ms%s\n", point.name, name, o.endMs,
                        o.crashed ? "crash" : qPrintable(QString::number(o.exitCode)), o.officeMs,
                        clean ? "" : "  (not clean)");
        }
    }
    std::printf("  slowest end %.0f ms (goal: under 3000)\n", slowest);
    return all ? 0 : 1;
}

// Start-up to the shown main window, with a roster of 1,000 people, beside
// its floor: a bare Qt window started the same way plus one keyed open of
// an SQLCipher file, one after the other. The program overlaps the two (the
// file is keyed on a thread of its own while the window is built), so the
// two halves are timed alone as well: the program's own start on a plain
// copy of the roster, which needs no key derivation, and a process that
// only starts Qt and opens the keyed file. The longer of those two is as
// fast as an overlapping start can be. Each is a fresh process, timed from
// its start to the first paint of its window (or, for the open alone, to
// the open); they take turns so that all see the same machine. Prints the
// medians and the ratios.
//
//   startup-bench [ROUNDS]

#include "app/EarlyRosterOpen.h"
#include "app/MainWindow.h"
#include "app/ProgramStart.h"
#include "app/RosterLocation.h"
#include "bench/Median.h"
#include "keyring/DatabasePassword.h"
#include "roster/NewRosterFile.h"
#include "roster/RosterConnection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPeople = 1000;

// Once the window has been painted for the first time, says so on standard
// output (the moment the timer stops) and ends the process.
class QuitOnFirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, qApp, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool painted_ = false;
};

// The program's start proper, from the roster file in the current folder to
// the first paint of its window.
int openAndShowMainWindow(QApplication& app)
{
    QuitOnFirstPaint quit;
    app.installEventFilter(&quit);
    const std::unique_ptr<MainWindow> window = ProgramStart::openMainWindow();
    if (!window)
        return 1;
    return QApplication::exec();
}

int runProgram(int argc, char* argv[])
{
    if (!ProgramStart::beginStart())
        return 0;
    QApplication app(argc, argv);
    ProgramStart::prepareProcess();
    return openAndShowMainWindow(app);
}

// The program's own start with the roster opened only where the window
// needs it, after the window has been built: the start without the overlap.
int runProgramInTurn(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ProgramStart::prepareProcess();
    QuitOnFirstPaint quit;
    app.installEventFilter(&quit);
    auto window = std::make_unique<MainWindow>();
    if (!window->onMainWindowCreated(*ProgramStart::startRosterOpen(kRosterFileName)))
        return 1;
    window->showCentred();
    return QApplication::exec();
}

// The program's own start on a plain copy of the roster: everything but the
// key derivation.
int runWindowAlone(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ProgramStart::prepareProcess();
    QDir::setCurrent(QStringLiteral("plain"));
    DatabasePassword::setForTests(QString());
    return openAndShowMainWindow(app);
}

// Qt started as the program starts it, then the keyed open and nothing else.
int runKeyedOpenAlone(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    if (!RosterConnection::open(kRosterFileName, DatabasePassword::defaultPassword()).isOpen())
        return 1;
    std::fputs("opened\n", stdout);
    std::fflush(stdout);
    return 0;
}

int runFloor(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QuitOnFirstPaint quit;
    app.installEventFilter(&quit);
    QWidget window;
    window.resize(MainWindow::kClientSize);

    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(kRosterFileName).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray key = DatabasePassword::defaultPassword().toUtf8();
    sqlite3_key(db, key.constData(), int(key.size()));
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        return 1;
    window.show();
    return QApplication::exec();
}

bool prepareRoster(const QString& path, const QString& password)
{
    if (QFileInfo::exists(path))
        return true;
    QList<Person> people;
    for (int i = 0; i < kPeople; ++i)
        people.append({QStringLiteral("人员%1").arg(i), i % 10 == 0 ? kLeaderPost : kStaffPost,
                       i % 3 == 0 ? kWoman : kMan});
    return QDir().mkpath(QFileInfo(path).path()) && createRosterFile(path, password, people);
}

double timeOnce(const QString& program, const QString& mode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {mode});
    // From the start of the process to its word that the window is painted;
    // tearing the process down afterwards is not start-up.
    const bool shown = process.waitForReadyRead(60000);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (!shown || !process.waitForFinished(60000) || process.exitCode() != 0) {
        std::fprintf(stderr, "startup-bench: the %s run failed\n", qPrintable(mode));
        return -1;
    }
    return elapsed;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], "program") == 0)
        return runProgram(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "floor") == 0)
        return runFloor(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "in-turn") == 0)
        return runProgramInTurn(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "window") == 0)
        return runWindowAlone(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "open") == 0)
        return runKeyedOpenAlone(argc, argv);

    QCoreApplication app(argc, argv);
    const int rounds = argc >= 2 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
    const QString dir = QCoreApplication::applicationDirPath();
    if (!prepareRoster(dir + QLatin1Char('/') + kRosterFileName, DatabasePassword::defaultPassword())
        || !prepareRoster(dir + QStringLiteral("/plain/") + kRosterFileName, QString())) {
        std::fprintf(stderr, "startup-bench: cannot prepare the roster file\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    const QString self = QCoreApplication::applicationFilePath();
    const QStringList modes{QStringLiteral("program"), QStringLiteral("floor"), QStringLiteral("window"),
                            QStringLiteral("open"), QStringLiteral("in-turn")};
    for (const QString& mode : modes)
        timeOnce(self, mode); // warm the page cache for all
    std::vector<std::vector<double>> times(modes.size());
    for (int i = 0; i < rounds; ++i) {
        for (int m = 0; m < modes.size(); ++m) {
            times[m].push_back(timeOnce(self, modes[m]));
            if (times[m].back() < 0)
                return 1;
        }
    }
    // The medians, and the fastest run of each: on a machine shared with
    // other work the fastest runs show the cost of the start-up itself.
    const auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    std::printf("start-up to shown window, %d people, %d runs of each (%s)\n", kPeople, rounds,
                qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("                                          median    fastest\n");
    const char* labels[] = {"program", "floor (bare window, then keyed open)", "window alone (plain file, no key)",
                            "keyed open alone (Qt started, open)", "program, window built before the open"};
    for (int m = 0; m < modes.size(); ++m)
        std::printf("  %-37s %7.1f ms %7.1f ms\n", labels[m], median(times[m]), best(times[m]));
    const double longerMedian = std::max(median(times[2]), median(times[3]));
    const double longerBest = std::max(best(times[2]), best(times[3]));
    std::printf("  %-37s %7.2f    %7.2f     (goal: at most 1.00)\n", "ratio to floor",
                median(times[0]) / median(times[1]), best(times[0]) / best(times[1]));
    std::printf("  %-37s %7.2f    %7.2f\n", "ratio to the longer of the two alone", median(times[0]) / longerMedian,
                best(times[0]) / longerBest);
    return 0;
}

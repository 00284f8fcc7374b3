// One press of 排班 over the longest range, 1900-01-01 to 2099-12-31 (73,049
// days), with women kept off night shifts, on a keyed roster file of 2,000
// people of whom 1,000 are women, in the two cases hardest for the rule:
//
//  - "men used up": 200 leaders and 1,800 staff, the women on every night
//    shift and on some day shifts; the men on the day shifts give way until
//    none is left, and from then on (some 8,000 days) every night's search
//    runs through all the days in vain, each with its message;
//  - "women-only staff": the 1,000 men all lead, so every day's search runs
//    in vain and every day has its message (73,049 of them).
//
// Every message is answered with OK at once, its check box left unticked:
// the time is the program's own. Beside each press, the same press without
// the rule, and the process's peak memory after the case.
//
//   night-shift-bench [PRESSES]      median of PRESSES presses (default 3)

#include "bench/FillRoster.h"
#include "bench/Median.h"
#include "keyring/DatabasePassword.h"
#include "roster/NewRosterFile.h"
#include "roster/RecordSet.h"
#include "roster/RosterStore.h"
#include "roster/RosterTable.h"
#include "schedule/ScheduleGrid.h"
#include "schedule/SchedulePress.h"
#include "schedule/StoredGenders.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

const QDate kFirstDay(1900, 1, 1);
const QDate kLastDay(2099, 12, 31);
constexpr int kPeople = 2000;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// With an even number of staff, day shifts go to the staff at even places
// of the rotation and night shifts to those at odd places.
QList<Person> menUsedUp()
{
    QList<Person> people;
    for (int i = 0; i < 200; ++i)
        people.append({QStringLiteral("领导%1").arg(i), kLeaderPost, kMan});
    for (int i = 0; i < 1800; ++i) {
        const bool woman = i % 2 == 1 || i < 200; // 900 nights and 100 days
        people.append({QStringLiteral("人员%1").arg(i), kStaffPost, woman ? kWoman : kMan});
    }
    return people;
}

QList<Person> womenOnlyStaff()
{
    QList<Person> people;
    for (int i = 0; i < kPeople / 2; ++i)
        people.append({QStringLiteral("领导%1").arg(i), kLeaderPost, kMan});
    for (int i = 0; i < kPeople / 2; ++i)
        people.append({QStringLiteral("人员%1").arg(i), kStaffPost, kWoman});
    return people;
}

struct Timing {
    double medianMs = 0;
    int messages = 0;
    bool read = true;
};

Timing timePresses(int presses, RosterStore& store, bool rule)
{
    QTableWidget table;
    ScheduleGrid grid(&table);
    grid.layOutColumns(kColumnWidths, kColumnTitles);
    grid.alignCells(1, 0, grid.rowCount() - 1, grid.columnCount() - 1, kAlignCentre);
    table.show();
    RecordSet leaders, staff, scratch;
    store.bindRecordSets({&leaders, &staff, &scratch});
    int messages = 0;
    MessageBoxHook::setResponder([&](const ShownMessage&) {
        ++messages;
        return int(kResultOk);
    });
    Timing result;
    std::vector<double> times;
    for (int i = 0; i < presses; ++i) {
        messages = 0;
        grid.setRowCount(8);
        QCoreApplication::processEvents();
        StoredGenders genders(scratch); // one per press, as the window makes it
        QElapsedTimer timer;
        timer.start();
        result.read = drawUpSchedule(grid, leaders, staff, rule ? &genders : nullptr, kFirstDay, kLastDay)
                      && result.read;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        result.messages = messages;
    }
    MessageBoxHook::clear();
    result.medianMs = median(times);
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int presses = argc >= 2 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    QTemporaryDir dir;
    const QString password = DatabasePassword::defaultPassword();

    std::printf("one press of 排班 with 女性不上夜班, 1900 to 2099 (%lld days), %d people (1,000 women), "
                "median of %d presses\n",
                kFirstDay.daysTo(kLastDay) + 1, kPeople, presses);
    std::printf("  %-18s %12s %16s %9s %10s %14s\n", "case", "press ms", "without rule ms", "rule ms", "messages",
                "peak memory MB");
    bool met = true;
    const std::pair<const char*, QList<Person>> cases[] = {{"men used up", menUsedUp()},
                                                           {"women-only staff", womenOnlyStaff()}};
    int n = 0;
    for (const auto& [name, people] : cases) {
        const QString path = dir.filePath(QStringLiteral("roster-%1.db").arg(n++));
        RosterStore store;
        if (!createRosterFile(path, password) || !store.openStore(path, password) || !fillRoster(store, people)) {
            std::fprintf(stderr, "night-shift-bench: cannot prepare the roster \"%s\"\n", name);
            return 1;
        }
        const Timing plain = timePresses(presses, store, false);
        const Timing withRule = timePresses(presses, store, true);
        if (!plain.read || !withRule.read) {
            std::fprintf(stderr, "night-shift-bench: a press could not read the roster \"%s\"\n", name);
            return 1;
        }
        std::printf("  %-18s %12.1f %16.1f %9.1f %10d %14.1f\n", name, withRule.medianMs, plain.medianMs,
                    withRule.medianMs - plain.medianMs, withRule.messages, peakMegabytes());
        std::fflush(stdout);
        met = met && withRule.medianMs <= 2000;
    }
    std::printf("goal: every case's press within 2,000 ms: %s\n", met ? "met" : "NOT met");
    return 0;
}

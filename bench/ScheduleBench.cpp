// One press of 排班, generation and the night-shift rule, over a year of
// 366 days, with rosters of 10, 200 and 2,000 people: on a keyed roster
// file as the program runs it, and beside it the same work on an in-memory
// roster (the same rows in an unencrypted in-memory database for the two
// rotation queries, and a plain table from name to gender for the rule).
// Each roster comes in two kinds: a mixed one, and the rule's worst case,
// where every staff member is a woman but one man, who falls on the day
// shift of the last day only: the first night's search runs through the
// whole year to him, and every later night's search runs through it in vain.
//
//   schedule-bench [PRESSES]      median of PRESSES presses (default 15)

#include "bench/FillRoster.h"
#include "bench/Median.h"
#include "keyring/DatabasePassword.h"
#include "roster/NewRosterFile.h"
#include "roster/RecordSet.h"
#include "roster/RosterStore.h"
#include "roster/RosterTable.h"
#include "schedule/GenderLookup.h"
#include "schedule/ScheduleGrid.h"
#include "schedule/SchedulePress.h"
#include "schedule/StoredGenders.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QDate kFirstDay(2016, 1, 1);
const QDate kLastDay(2016, 12, 31);
constexpr int kDays = 366;

// Every tenth person leads; of the others every third is a woman.
QList<Person> mixedRoster(int size)
{
    QList<Person> people;
    for (int i = 0; i < size; ++i) {
        const bool leads = i % 10 == 0;
        people.append({QStringLiteral("人员%1").arg(i), leads ? kLeaderPost : kStaffPost,
                       !leads && i % 3 == 0 ? kWoman : kMan});
    }
    return people;
}

// Leaders first, then staff who are all women but the one on the day shift
// of the last day.
QList<Person> worstCaseRoster(int size)
{
    const int leaders = std::max(1, size / 10);
    const int staff = size - leaders;
    const int lastDayShift = (2 * kDays - 2) % staff;
    QList<Person> people;
    for (int i = 0; i < leaders; ++i)
        people.append({QStringLiteral("领导%1").arg(i), kLeaderPost, kMan});
    for (int i = 0; i < staff; ++i)
        people.append({QStringLiteral("人员%1").arg(i), kStaffPost, i == lastDayShift ? kMan : kWoman});
    return people;
}

// Genders held in memory: the first person of a name decides, as in the store.
class MemoryGenders : public GenderLookup {
public:
    explicit MemoryGenders(const QList<Person>& people)
    {
        for (const Person& p : people)
            if (!genders_.contains(p.姓名))
                genders_.insert(p.姓名, p.性别);
    }
    bool readGenders() override { return true; }
    QString genderOf(const QString& name) override { return genders_.value(name); }

private:
    QHash<QString, QString> genders_;
};

struct Press {
    double firstMs = 0; // the first press after opening, pages not yet read
    double medianMs = 0;
    int messages = 0; // of one press
    bool read = true; // every press could read the roster
    QList<QStringList> grid;
};

using PressFn = std::function<bool(ScheduleGrid&, RecordSet& leaders, RecordSet& staff, RecordSet& scratch)>;

// Times presses on a grid laid out as the window lays it out.
Press timePresses(int presses, RosterStore& store, const PressFn& press)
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
    std::vector<double> times;
    Press result;
    for (int i = 0; i <= presses; ++i) { // the first press is timed apart
        messages = 0;
        grid.setRowCount(8);
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        result.read = press(grid, leaders, staff, scratch) && result.read;
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (i > 0)
            times.push_back(ms);
        else
            result.firstMs = ms;
        result.messages = messages;
    }
    MessageBoxHook::clear();
    result.medianMs = median(times);
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid.columnCount(); ++c)
            row << grid.cellText(r, c);
        result.grid << row;
    }
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int presses = argc >= 2 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
    QTemporaryDir dir;
    const QString password = DatabasePassword::defaultPassword();

    std::printf("one press of 排班 (generation + night-shift rule), %d days, median of %d presses\n", kDays, presses);
    std::printf("%7s  %-24s %9s %13s %7s %9s %15s\n", "people", "roster", "file ms", "in-memory ms", "ratio",
                "messages", "first press ms");

    bool worstMet = true;
    for (const int size : {10, 200, 2000}) {
        for (const bool worst : {false, true}) {
            const QList<Person> people = worst ? worstCaseRoster(size) : mixedRoster(size);
            const QString path = dir.filePath(QStringLiteral("roster-%1-%2.db").arg(size).arg(worst));
            RosterStore onFile, inMemory;
            const auto laidOut = [](RosterStore& store) {
                for (const QString& statement : kRosterSchema)
                    if (!store.execute(statement))
                        return false;
                return true;
            };
            if (!createRosterFile(path, password) || !onFile.openStore(path, password) || !fillRoster(onFile, people)
                || !inMemory.openInMemory() || !laidOut(inMemory) || !fillRoster(inMemory, people)) {
                std::fprintf(stderr, "schedule-bench: cannot prepare the rosters of %d people\n", size);
                return 1;
            }

            const Press file = timePresses(presses, onFile,
                                           [](ScheduleGrid& grid, RecordSet& leaders, RecordSet& staff, RecordSet& scratch) {
                                               StoredGenders genders(scratch); // one per press, as the window makes it
                                               return drawUpSchedule(grid, leaders, staff, &genders, kFirstDay, kLastDay);
                                           });
            MemoryGenders memoryGenders(people);
            const Press memory = timePresses(presses, inMemory,
                                             [&](ScheduleGrid& grid, RecordSet& leaders, RecordSet& staff, RecordSet&) {
                                                 return drawUpSchedule(grid, leaders, staff, &memoryGenders, kFirstDay,
                                                                       kLastDay);
                                             });
            if (!file.read || !memory.read) {
                std::fprintf(stderr, "schedule-bench: a press could not read the roster of %d people\n", size);
                return 1;
            }
            if (file.grid != memory.grid || file.messages != memory.messages) {
                std::fprintf(stderr, "schedule-bench: the two rosters gave different schedules\n");
                return 1;
            }
            const double ratio = file.medianMs / memory.medianMs;
            std::printf("%7d  %-24s %9.2f %13.2f %7.2f %9d %15.2f\n", size,
                        worst ? "worst case for the rule" : "mixed", file.medianMs, memory.medianMs, ratio,
                        file.messages, file.firstMs);
            if (worst && size == 2000)
                worstMet = file.medianMs <= 50 && ratio <= 3;
        }
    }
    std::printf("goal: worst case with 2,000 people at most 50 ms and at most 3.00 times in-memory: %s\n",
                worstMet ? "met" : "NOT met");
    return 0;
}

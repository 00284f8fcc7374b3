// The duty counts over the longest schedule the date boxes allow, 1900 to
// 2099 (73,049 days), on a grid filled in rotation as generation fills it,
// with 10 leaders and 40 staff on the roster list.
//
//   duty-counts-bench [COUNTS]      median of COUNTS counts (default 15)

#include "schedule/DutyCounts.h"
#include "schedule/ScheduleGrid.h"
#include "bench/Median.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QDate kFirstDay(1900, 1, 1);
const QDate kLastDay(2099, 12, 31);

// The prefix carries a %1 for the number: "领导%1" with n = 10 gives 领导0 to 领导9.
QStringList names(const QString& prefix, int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << prefix.arg(i);
    return list;
}

void fillInRotation(ScheduleGrid& grid, const QStringList& leaders, const QStringList& staff)
{
    // daysTo() leaves out the first day, hence the added one: 73,048 + 1.
    const int days = int(kFirstDay.daysTo(kLastDay)) + 1;
    // Row 0 is not a day, so day d goes to row d + 1 and the grid needs one row more than there
    // are days.
    grid.setRowCount(days + 1);
    for (int d = 0; d < days; ++d) {
        grid.setCellText(d + 1, 0, ScheduleGrid::dateText(kFirstDay.addDays(d)));
        grid.setCellText(d + 1, 1, leaders[d % leaders.size()]);
        // Each day takes the next two staff: with 40 of them, day 0 has 0 and 1, day 19 has 38 and
        // 39, and day 20 starts over at 0.
        grid.setCellText(d + 1, 2, staff[(2 * d) % staff.size()]);
        grid.setCellText(d + 1, 3, staff[(2 * d + 1) % staff.size()]);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // QApplication picks its platform when constructed, so this must come first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int counts = argc >= 2 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;

    QTableWidget table;
    ScheduleGrid grid(&table);
    grid.layOutColumns(kColumnWidths, kColumnTitles);
    const QStringList leaders = names(QStringLiteral("领导%1"), 10);
    const QStringList staff = names(QStringLiteral("人员%1"), 40);
    fillInRotation(grid, leaders, staff);
    const QStringList roster = leaders + staff;

    std::vector<double> times;
    double firstMs = 0;
    DutyCounts result;
    // Runs counts + 1 times: by default 16 counts, of which the last 15 enter the median.
    for (int i = 0; i <= counts; ++i) { // the first count is timed apart
        QElapsedTimer timer;
        timer.start();
        result = countDuties(grid, roster);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (i > 0)
            times.push_back(ms);
        else
            firstMs = ms;
    }
    // Checks the last result only: one day for each row below row 0, and one entry for each roster
    // name.
    if (result.days != grid.rowCount() - 1 || result.people.size() != roster.size()) {
        std::fprintf(stderr, "duty-counts-bench: the counts miss days or people\n");
        return 1;
    }
    const double medianMs = median(times);
    std::printf("duty counts over %d days, %d people, median of %d counts\n", result.days,
                int(result.people.size()), counts);
    std::printf("median ms %9.2f   first count ms %9.2f\n", medianMs, firstMs);
    // Exactly 100 ms still meets the goal, and a miss does not change the exit code.
    std::printf("goal: at most 100 ms: %s\n", medianMs <= 100 ? "met" : "NOT met");
    return 0;
}

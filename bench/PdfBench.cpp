// "导出为 PDF…" of a long schedule, timed from the menu entry's trigger to
// its return (the file written and renamed), with the peak memory of the
// process that did it: 366 days, and every day from 1900 to 2099 (73,049
// days). Each size runs in a process of its own, so that its peak is its
// own. The same days' export into a running office is export-bench's.
//
//   pdf-bench [DAYS]

#include "app/MainWindow.h"
#include "ui/MessageBox.h"
#include "schedule/ScheduleGrid.h"
#include "ui/SaveFileDialog.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>

namespace {

void fillDays(ScheduleGrid& grid, QDate first, int days)
{
    grid.layOutColumns(kColumnWidths, kColumnTitles);
    grid.setRowCount(days + 1);
    for (int j = 1; j <= days; ++j) {
        grid.setCellText(j, 0, ScheduleGrid::dateText(first.addDays(j - 1)));
        grid.setCellText(j, 1, QStringLiteral("领导%1").arg(j % 5));
        grid.setCellText(j, 2, QStringLiteral("人员%1").arg(j % 7));
        grid.setCellText(j, 3, QStringLiteral("人员%1").arg((j + 3) % 7));
    }
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

int runOne(int days)
{
    const QDate first = days > 366 ? QDate(1900, 1, 1) : QDate(2016, 1, 1);
    MainWindow window;
    fillDays(window.grid(), first, days);
    const double beforeMb = peakMegabytes();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("值班表.pdf"));
    SaveDialogHook::setResponder([&](const SaveDialogRequest&) { return std::optional<QString>(path); });
    bool failed = false;
    MessageBoxHook::setResponder([&](const ShownMessage& m) {
        std::fprintf(stderr, "pdf-bench: %s\n", qPrintable(m.text));
        failed = true;
        return int(kResultOk);
    });
    auto* action = window.findChild<QAction*>(QStringLiteral("动作_导出PDF"));
    if (!action) {
        std::fprintf(stderr, "pdf-bench: no menu entry 导出为 PDF…\n");
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    action->trigger();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (failed || !QFileInfo::exists(path))
        return 1;
    std::printf("PDF of %d days: %9.1f ms, %7.0f kB file, peak memory %6.1f MB (%6.1f MB with the grid alone)\n", days,
                ms, double(QFileInfo(path).size()) / 1e3, peakMegabytes(), beforeMb);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1) {
        QApplication app(argc, argv);
        return runOne(std::max(1, atoi(argv[1])));
    }
    const int allDays = int(QDate(1900, 1, 1).daysTo(QDate(2099, 12, 31))) + 1;
    for (int days : {366, allDays}) {
        std::fflush(stdout);
        const int code = QProcess::execute(QString::fromLocal8Bit(argv[0]), {QString::number(days)});
        if (code != 0)
            return 1;
    }
    return 0;
}

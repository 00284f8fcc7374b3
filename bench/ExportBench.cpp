// The export of a 366-day schedule into a real LibreOffice, timed from the
// click on "导出" to the return of its handler, which comes after the last
// cell was written: with a cold start of the office on a new profile, a
// cold start on that profile once it exists, and with the office already
// running. Prints each time and the time per written cell. The office runs
// on a private profile (headless without a display) and is ended at the
// end.
//
//   export-bench [WARM_ROUNDS]

#include "app/MainWindow.h"
#include "export/ScheduleExport.h"
#include "export/UnoModule.h"
#include "bench/Median.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDays = 366;
constexpr int kCells = 4 * (kDays + 1); // the title row and every day

void fillYear(ScheduleGrid& grid)
{
    grid.layOutColumns(kColumnWidths, kColumnTitles);
    grid.setRowCount(kDays + 1);
    const QDate first(2016, 1, 1);
    for (int j = 1; j <= kDays; ++j) {
        grid.setCellText(j, 0, ScheduleGrid::dateText(first.addDays(j - 1)));
        grid.setCellText(j, 1, QStringLiteral("领导%1").arg(j % 5));
        grid.setCellText(j, 2, QStringLiteral("人员%1").arg(j % 7));
        grid.setCellText(j, 3, QStringLiteral("人员%1").arg((j + 3) % 7));
    }
}

double clickMs(MainWindow& window)
{
    QElapsedTimer timer;
    timer.start();
    window.按钮_导出->click();
    return double(timer.nsecsElapsed()) / 1e6;
}

void print(const char* what, double ms)
{
    std::printf("%-36s %9.1f ms  %7.3f ms/cell\n", what, ms, ms / kCells);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    const DutyUnoOfficeApi* office = UnoModule::office();
    if (!office) {
        std::fprintf(stderr, "export-bench: no UNO module: %s\n", qPrintable(UnoModule::errorString()));
        return 1;
    }
    QTemporaryDir profile;
    const QByteArray profilePath = profile.path().toUtf8();
    const DutyUnoStartSettings settings{nullptr, profilePath.constData(), 0};
    office->setStartSettings(&settings);

    MainWindow window;
    fillYear(window.grid());
    std::printf("export of %d days, %d cells, one request pair per cell\n", kDays, kCells);

    const double fresh = clickMs(window);
    if (!window.Excel工作簿1.document()) {
        std::fprintf(stderr, "export-bench: LibreOffice could not be started\n");
        return 1;
    }
    print("cold start, new profile", fresh);
    office->shutDown();
    print("cold start, existing profile", clickMs(window));

    std::vector<double> warm;
    for (int i = 0; i < rounds; ++i)
        warm.push_back(clickMs(window));
    print("office running, median", median(warm));
    print("office running, best", *std::min_element(warm.begin(), warm.end()));

    office->shutDown();
    return 0;
}

// The export of a schedule into a real LibreOffice, timed from the click on
// "导出" to the return of its handler, which comes after the last cell was
// written: with a cold start of the office on a new profile, a cold start
// on that profile once it exists, and, for 366 and 3,660 days, with the
// office already running, and once for every day from 1900 to 2099. Beside
// each of the last, in the same run and the same office, the floor: a new
// hidden document and the same cells stored straight through the module
// (no column fitting; one setDataArray up to 4,096 rows, one a block of
// that many beyond); and the ratio of the two (of the
// medians where there are rounds). The office runs on a private profile (headless without a
// display) and is ended at the end.
//
//   export-bench [WARM_ROUNDS]

#include "app/MainWindow.h"
#include "bench/Median.h"
#include "export/ScheduleExport.h"
#include "office/CalcDocument.h"
#include "office/OfficeModule.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr unsigned long kSettleMs = 500;

void fillDays(ScheduleGrid& grid, int days)
{
    grid.layOutColumns(kColumnWidths, kColumnTitles);
    grid.setRowCount(days + 1);
    const QDate first(2016, 1, 1);
    for (int j = 1; j <= days; ++j) {
        grid.setCellText(j, 0, ScheduleGrid::dateText(first.addDays(j - 1)));
        grid.setCellText(j, 1, QStringLiteral("领导%1").arg(j % 5));
        grid.setCellText(j, 2, QStringLiteral("人员%1").arg(j % 7));
        grid.setCellText(j, 3, QStringLiteral("人员%1").arg((j + 3) % 7));
    }
}

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// One click on 导出; -1 when it showed a message.
double clickMs(MainWindow& window)
{
    bool failed = false;
    MessageBoxHook::setResponder([&](const ShownMessage&) {
        failed = true;
        return int(kResultOk);
    });
    QElapsedTimer timer;
    timer.start();
    window.按钮_导出->click();
    const double ms = msSince(timer);
    MessageBoxHook::clear();
    // The document stays open in the office, as after a real export.
    return failed || !window.Excel工作簿1.document() ? -1 : ms;
}

// The floor: the same cells into a new hidden document with one request
// to the module.
double floorMs(const DutyOfficeApi* office, const ScheduleGrid& grid)
{
    std::vector<QString> texts(kExportHeaders.begin(), kExportHeaders.end());
    for (int j = 1; j < grid.rowCount(); ++j)
        for (int c = 0; c < 4; ++c)
            texts.push_back(grid.cellText(j, c));
    std::vector<const char16_t*> data;
    std::vector<int> lengths;
    for (const QString& t : texts) {
        data.push_back(reinterpret_cast<const char16_t*>(t.utf16()));
        lengths.push_back(int(t.size()));
    }
    QElapsedTimer timer;
    timer.start();
    DutyOfficeDocument* document = office->newSpreadsheet();
    const int stored = office->writeTexts(document, 0, 0, 0, grid.rowCount(), 4, data.data(), lengths.data(), 0);
    const double ms = msSince(timer);
    office->close(document);
    return stored == 1 ? ms : -1;
}

void print(const char* what, double ms, int cells)
{
    std::printf("%-44s %9.1f ms  %7.4f ms/cell\n", what, ms, ms / cells);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    // The benchmarks live in a folder of their own, not beside the program.
    OfficeModule::setPathForTests(QStringLiteral(DUTY_ROSTER_UNO_MODULE));
    const DutyOfficeApi* office = OfficeModule::api();
    if (!office) {
        std::fprintf(stderr, "export-bench: no office module: %s\n", qPrintable(OfficeModule::errorString()));
        return 1;
    }
    QTemporaryDir profile;
    const QByteArray profilePath = profile.path().toUtf8();
    const DutyOfficeStartSettings settings{nullptr, profilePath.constData(), 0};
    office->setStartSettings(&settings);

    MainWindow window;
    fillDays(window.grid(), 366);
    const int yearCells = 4 * 367;
    std::printf("export of 366 days, %d cells\n", yearCells);
    const double fresh = clickMs(window);
    if (fresh < 0) {
        std::fprintf(stderr, "export-bench: LibreOffice could not be started\n");
        return 1;
    }
    print("cold start, new profile", fresh, yearCells);
    const int first = office->startedProcessId();
    office->endStartedOffice(1, 10000);
    const double existing = clickMs(window);
    // A new office, not the first one still answering.
    if (office->startedProcessId() == first || first == 0) {
        std::fprintf(stderr, "export-bench: the office did not start anew\n");
        return 1;
    }
    print("cold start, existing profile", existing, yearCells);

    for (int days : {366, 3660}) {
        fillDays(window.grid(), days);
        const int cells = 4 * (days + 1);
        std::vector<double> clicks;
        std::vector<double> floors;
        // Taking turns, so that both see the office in the same state, each
        // after a pause: the office lays out and paints a shown document
        // after the request that showed it returns, which must not count
        // against the next measurement.
        for (int i = 0; i < rounds; ++i) {
            QThread::msleep(kSettleMs);
            clicks.push_back(clickMs(window));
            QThread::msleep(kSettleMs);
            if (const std::shared_ptr<CalcDocument> document = window.Excel工作簿1.document())
                document->close();
            QThread::msleep(kSettleMs);
            floors.push_back(floorMs(office, window.grid()));
        }
        if (*std::min_element(clicks.begin(), clicks.end()) < 0 || *std::min_element(floors.begin(), floors.end()) < 0) {
            std::fprintf(stderr, "export-bench: an export of %d days failed\n", days);
            return 1;
        }
        std::printf("export of %d days, %d cells, office running (median of %d)\n", days, cells, rounds);
        print("  click to last cell written", median(clicks), cells);
        print("  new hidden document + one setDataArray", median(floors), cells);
        std::printf("  ratio %.2f (best %.1f / %.1f ms)\n", median(clicks) / median(floors),
                    *std::min_element(clicks.begin(), clicks.end()), *std::min_element(floors.begin(), floors.end()));
    }

    // Every day from 1900 to 2099 once, beside pdf-bench's PDF of the same
    // days: the longest table the date boxes allow.
    {
        const int days = int(QDate(1900, 1, 1).daysTo(QDate(2099, 12, 31))) + 1;
        fillDays(window.grid(), days);
        const int cells = 4 * (days + 1);
        QThread::msleep(kSettleMs);
        const double click = clickMs(window);
        if (const std::shared_ptr<CalcDocument> document = window.Excel工作簿1.document())
            document->close();
        QThread::msleep(kSettleMs);
        const double floor = floorMs(office, window.grid());
        if (click < 0 || floor < 0) {
            std::fprintf(stderr, "export-bench: the export of %d days failed\n", days);
            return 1;
        }
        std::printf("export of %d days (1900 to 2099), %d cells, office running (once)\n", days, cells);
        print("  click to last cell written", click, cells);
        print("  new hidden document + one setDataArray", floor, cells);
        std::printf("  ratio %.2f\n", click / floor);
    }

    office->endStartedOffice(1, 10000);
    return 0;
}

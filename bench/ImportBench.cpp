// The import of a 10,000-row workbook into a roster file through a real
// LibreOffice, timed from the click on "导入" to the return of its handler,
// which comes after the last row was stored and the list refreshed: with a
// cold start of the office on a new profile, a cold start on that profile
// once it exists, and with the office already running. Beside it, the time
// LibreOffice's own headless conversion of the same workbook to CSV takes
// (a process of its own on an existing profile). The workbook is made with
// LibreOffice from CSV first. Offices run on private profiles (headless
// without a display) and are ended at the end.
//
// With "formulas" the gender column holds logical formulas (=1>0, =1<0),
// which the office hands over as 1 and 0 and the import reads as TRUE and
// FALSE. With "tabs" every name holds a tab and a line break, which the
// office hands over in bulk only in part (a tab as U+0001); `make bench`
// runs that one too.
//
//   import-bench [ROWS] [WARM_ROUNDS] [formulas|tabs]

#include "app/EarlyRosterOpen.h"
#include "app/MainWindow.h"
#include "app/ProgramStart.h"
#include "bench/Median.h"
#include "import/ConnectionText.h"
#include "import/RosterImport.h"
#include "import/WorkbookDatabase.h"
#include "keyring/DatabasePassword.h"
#include "office/OfficeModule.h"
#include "roster/NewRosterFile.h"
#include "ui/CommonDialog.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("bench-key");

QString officeProgram()
{
    return QStringLiteral("/usr/lib/libreoffice/program/soffice");
}

QString profileUrl(const QString& dir)
{
    return QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir).toString();
}

// Runs soffice headless to its end; the time it took in ms, or -1.
double runOffice(const QString& profile, const QStringList& args)
{
    QProcess office;
    office.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    office.start(officeProgram(), QStringList{profileUrl(profile), "--headless", "--norestore"} + args);
    if (!office.waitForFinished(300000) || office.exitCode() != 0)
        return -1;
    office.readAllStandardOutput();
    return double(timer.nsecsElapsed()) / 1e6;
}

// A workbook whose sheet1 holds a title row and the given number of people.
enum class Content { Plain, Formulas, Tabs };

bool makeWorkbook(const QString& dir, const QString& profile, int rows, Content content)
{
    QFile csv(dir + "/sheet1.csv");
    if (!csv.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&csv);
    out.setEncoding(QStringConverter::Utf8);
    out << "姓名,职务,性别\n";
    for (int i = 1; i <= rows; ++i)
        out << (content == Content::Tabs ? "\"人\t员\n" : "人员") << i << (content == Content::Tabs ? "\"" : "") << ','
            << (i % 10 == 0 ? "值班领导" : "值班人员") << ','
            << (content == Content::Formulas ? (i % 3 == 0 ? "=1<0" : "=1>0") : (i % 3 == 0 ? "女" : "男")) << '\n';
    csv.close();
    return runOffice(profile, {"--infilter=CSV:44,34,76,1,,0,false,true,false,false,false,-1,true", "--convert-to", "xls:MS Excel 97", "--outdir", dir,
                               dir + "/sheet1.csv"})
           >= 0;
}

bool makeRosterFile(const QString& path)
{
    QFile::remove(path);
    return createRosterFile(path, kPassword);
}

struct Press {
    double ms = -1;
    int listed = 0;
    QString message;
};

// One import into a new, empty roster file.
Press pressImport(const QString& rosterPath, const QString& workbook)
{
    Press press;
    if (!makeRosterFile(rosterPath))
        return press;
    MainWindow window;
    if (!window.onMainWindowCreated(*ProgramStart::startRosterOpen(rosterPath)))
        return press;
    FileDialogHook::setResponder([&](const FileDialogRequest&) { return std::optional<QString>(workbook); });
    MessageBoxHook::setResponder([&](const ShownMessage& m) {
        press.message = m.text;
        return int(kResultOk);
    });
    QElapsedTimer timer;
    timer.start();
    window.按钮_导入->click();
    press.ms = double(timer.nsecsElapsed()) / 1e6;
    press.listed = window.rosterCount();
    MessageBoxHook::clear();
    FileDialogHook::clear();
    return press;
}

bool report(const char* what, const Press& press, int rows)
{
    if (press.message != kImportDoneMessage || press.listed != rows) {
        std::fprintf(stderr, "import-bench: %s: \"%s\", %d people listed\n", what, qPrintable(press.message),
                     press.listed);
        return false;
    }
    std::printf("%-40s %9.1f ms  %7.4f ms/row\n", what, press.ms, press.ms / rows);
    return true;
}

// Only the reading: the workbook loaded, its sheet read and closed again.
double readMs(const QString& workbook, int rows)
{
    WorkbookDatabase database;
    QElapsedTimer timer;
    timer.start();
    if (!database.odbcConnect(connectionText(workbook)))
        return -1;
    const ExternalDatabase::Handle h = database.odbcQuery(kImportQuery);
    int read = 0;
    for (database.odbcMoveFirst(h); !database.odbcAtEnd(h); database.odbcMoveNext(h))
        ++read;
    database.odbcCloseQuery(h);
    database.odbcDisconnect();
    return read == rows ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const QByteArray kind = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    const Content content = kind == "formulas" ? Content::Formulas : kind == "tabs" ? Content::Tabs : Content::Plain;
    DatabasePassword::setForTests(kPassword);

    QTemporaryDir work;
    const QString conversionProfile = work.filePath("conversion-profile");
    if (!makeWorkbook(work.path(), conversionProfile, rows, content)) {
        std::fprintf(stderr, "import-bench: LibreOffice could not make the workbook\n");
        return 1;
    }
    const QString workbook = work.filePath("sheet1.xls");
    const QString roster = work.filePath("值班人员.db");

    // The benchmarks live in a folder of their own, not beside the program.
    OfficeModule::setPathForTests(QStringLiteral(DUTY_ROSTER_UNO_MODULE));
    const DutyOfficeApi* office = OfficeModule::api();
    if (!office) {
        std::fprintf(stderr, "import-bench: no office module: %s\n", qPrintable(OfficeModule::errorString()));
        return 1;
    }
    const QByteArray profilePath = work.filePath("import-profile").toUtf8();
    const DutyOfficeStartSettings settings{nullptr, profilePath.constData(), 0};
    office->setStartSettings(&settings);

    std::printf("import of a workbook of %d people (%lld bytes%s) into a roster file\n", rows,
                static_cast<long long>(QFileInfo(workbook).size()), content == Content::Formulas ? ", logical formulas as genders"
                : content == Content::Tabs ? ", a tab and a line break in every name" : "");
    bool ok = report("cold start, new profile", pressImport(roster, workbook), rows);
    office->endStartedOffice(1, 10000);
    ok = ok && report("cold start, existing profile", pressImport(roster, workbook), rows);
    std::vector<double> warm;
    for (int i = 0; ok && i < rounds; ++i) {
        const Press press = pressImport(roster, workbook);
        ok = press.message == kImportDoneMessage && press.listed == rows;
        warm.push_back(press.ms);
    }
    std::vector<double> reading;
    for (int i = 0; ok && i < rounds; ++i) {
        reading.push_back(readMs(workbook, rows));
        ok = reading.back() >= 0;
    }
    office->endStartedOffice(1, 10000);
    if (!ok) {
        std::fprintf(stderr, "import-bench: an import failed\n");
        return 1;
    }
    std::printf("%-40s %9.1f ms  %7.4f ms/row\n", "office running, median", median(warm), median(warm) / rows);
    std::printf("%-40s %9.1f ms\n", "office running, best", *std::min_element(warm.begin(), warm.end()));
    std::printf("%-40s %9.1f ms\n", "of which reading the workbook, median", median(reading));

    // The office's own reading of the same workbook, start to end of the
    // process, on a profile that already exists.
    std::vector<double> conversion;
    for (int i = 0; i < 3; ++i) {
        const double ms = runOffice(conversionProfile, {"--convert-to", "csv", "--outdir", work.filePath("csv"),
                                                        workbook});
        if (ms < 0) {
            std::fprintf(stderr, "import-bench: the conversion to CSV failed\n");
            return 1;
        }
        conversion.push_back(ms);
    }
    std::printf("%-40s %9.1f ms\n", "soffice --headless --convert-to csv, median", median(conversion));
    return 0;
}

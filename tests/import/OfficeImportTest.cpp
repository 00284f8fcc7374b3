// The "导入" button on real workbooks made by LibreOffice, read through a
// real LibreOffice (headless where there is no display) on a private
// profile: what lands in the roster file and in the list, and the message,
// for good sheets and for every kind of bad file; every other format the
// import reads (.xlsx, .xlsm, .ods, .fods, CSV files), also under another
// name, held row by row against the .xls of the same content.

#include "app/MainWindow.h"
#include "import/RosterImport.h"
#include "import/WorkbookDatabase.h"
#include "office/CalcDocument.h"
#include "office/OfficeCall.h"
#include "office/uno/OfficeAbi.h"
#include "tests/support/TableTexts.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ScriptedWaits.h"
#include "tests/support/TestOffice.h"
#include "tests/support/TestSupport.h"
#include "ui/CommonDialog.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QtTest>

#include <csignal>

#include <unistd.h>

using People = QList<Person>;
using namespace std::chrono_literals;

namespace {

const People kStored{{"老王", "值班领导", "男"}};

// A copy of a test workbook in a folder of its own, so that no test changes
// another's input.
QString copyOfWorkbook(const QTemporaryDir& dir, const QString& name, const QString& folder = QString(),
                       const QString& copyName = QString())
{
    const QString target = folder.isEmpty() ? dir.path() : dir.filePath(folder);
    QDir().mkpath(target);
    const QString copy = target + QLatin1Char('/') + (copyName.isEmpty() ? name : copyName);
    if (!QFile::copy(QStringLiteral(TESTS_DATA_DIR "/workbooks/") + name, copy))
        qFatal("cannot copy test workbook %s", qPrintable(name));
    return copy;
}

QList<Person> listed(const QTableView* list)
{
    QList<Person> people;
    const QStringList names = columnTexts(list, 0), posts = columnTexts(list, 1), genders = columnTexts(list, 2);
    for (int r = 0; r < names.size(); ++r)
        people.append({names[r], posts[r], genders[r]});
    return people;
}

// An empty field is stored as no value and listed as empty.
People asListed(People people)
{
    for (Person& p : people)
        for (QString* field : {&p.姓名, &p.职务, &p.性别})
            if (*field == QLatin1String("<NULL>"))
                field->clear();
    return people;
}

// What the folder holds, hidden files (such as a lock file) included.
QStringList folderContents(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// What control-characters-all.* hold as LibreOffice shows them. Its CSV had
// each control character but NUL in a name (a CR LibreOffice made a line
// feed of); OpenDocument files keep only line feeds and DEL of them.
People everyControlCharacter(bool excelWorkbook)
{
    People people;
    for (char16_t c = 1; c < 0x20; ++c) {
        const char16_t kept = c == u'\r' ? u'\n' : c;
        const bool stays = excelWorkbook || kept == u'\n';
        people.append({QStringLiteral("甲") + (stays ? QString(QChar(kept)) : QString()) + QStringLiteral("乙"),
                       "值班人员", "男"});
    }
    people.append({QStringLiteral("甲\x7f乙"), "值班人员", "男"});
    const People tabs{{"\t前", "值班领导", "\n女"},     {"后\t", "\t", "\n"},         {"'引\t号", "007\t", "1\t2"},
                      {"2", "\t\t", "a\nb\nc"},        {"''两\t", "'1\t", "'文\t本"}};
    for (Person p : tabs) {
        for (QString* field : {&p.姓名, &p.职务, &p.性别}) {
            if (!excelWorkbook)
                field->remove(u'\t');
            if (field->isEmpty())
                *field = QStringLiteral("<NULL>");
        }
        people.append(p);
    }
    return people;
}

// A workbook reader whose office stops answering once the workbook is
// open, just before its sheet is read; it notes what the workbook's folder
// held then.
class StoppingDatabase : public WorkbookDatabase {
public:
    StoppingDatabase(const TestOffice& office, const QString& folder) : office_(office), folder_(folder) {}
    Handle odbcQuery(const QString& query) override
    {
        stopped = office_.stop();
        folderWhileOpen = folderContents(folder_);
        return WorkbookDatabase::odbcQuery(query);
    }
    bool stopped = false;
    QStringList folderWhileOpen;

private:
    const TestOffice& office_;
    const QString folder_;
};

// A workbook reader that gives its reading of the sheet a short time limit.
class HastyDatabase : public WorkbookDatabase {
public:
    Handle odbcQuery(const QString& query) override
    {
        OfficeCall::Limits limits;
        limits.request = 500ms;
        OfficeCall::setLimitsForTests(limits);
        Handle h = WorkbookDatabase::odbcQuery(query);
        OfficeCall::setLimitsForTests(std::nullopt);
        return h;
    }
};

// CPU time a process has used so far, user and system, in clock ticks.
long long cpuTicks(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : 0;
}

// An .xls made by LibreOffice from the text of a CSV file (comma, double
// quote, UTF-8) read with the filter options given after those.
QString xlsOfCsv(const QTemporaryDir& dir, const QByteArray& text, const QString& options = QStringLiteral("1"))
{
    QFile csv(dir.filePath("sheet1.csv"));
    if (!csv.open(QIODevice::WriteOnly))
        return QString();
    csv.write(text);
    csv.close();
    QProcess office;
    office.start("soffice", {"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                             "--headless", "--norestore", "--infilter=CSV:44,34,76," + options, "--convert-to",
                             "xls:MS Excel 97", "--outdir", dir.path(), csv.fileName()});
    if (!office.waitForFinished(240000) || office.exitCode() != 0)
        return QString();
    return dir.filePath("sheet1.xls");
}

// A workbook of a title row and that many people, each name holding a tab
// and a line break, made by LibreOffice from CSV.
QString workbookWithTabs(const QTemporaryDir& dir, int rows)
{
    QByteArray text = "姓名,职务,性别\n";
    for (int i = 1; i <= rows; ++i)
        text += "\"人\t员\n" + QByteArray::number(i) + "\",值班人员,男\n";
    return xlsOfCsv(dir, text);
}

// A workbook the office takes many seconds to load, small on disk: a sheet
// of some 1.9 GB of XML (a text of 1,800 letters in each of 1,048,576
// rows) in a zip of some 12 MB.
QString slowWorkbook(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QProcess maker;
    maker.start("python3", {TESTS_SUPPORT_DIR "/make-slow-workbook.py", path});
    if (!maker.waitForFinished(120000) || maker.exitStatus() != QProcess::NormalExit || maker.exitCode() != 0)
        return QString();
    return path;
}

} // namespace

class OfficeImportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { useTestSeams(); }
    void cleanup()
    {
        office_->resume();
        FileDialogHook::clear();
        resetTestSeams();
    }

    void workbookImportsAsItShows_data();
    void workbookImportsAsItShows();
    void otherFormatImportsAsTheXlsDoes_data();
    void otherFormatImportsAsTheXlsDoes();
    void pathWithSeparatorsInIt();
    void chineseNamesWithOfficeInCLocale();
    void writeProtectedRosterStaysUnchanged();
    void officeTooSlowToAnswerFailsTheConnection();
    void stoppedOfficeFailsTheConnection_data();
    void stoppedOfficeFailsTheConnection();
    void officeStoppingWhileReadingFailsTheImport();
    void givenUpReadingStops();
    void valuesOfEveryBlockOfRowsImportAsTheyShow();
    void givenUpLoadLeavesTheNextImportItsOffice_data();
    void givenUpLoadLeavesTheNextImportItsOffice();
    // Ends the office: the last test of this binary.
    void officeWithoutDocumentsEndsWithTheProgram();

private:
    // Presses 导入 with the file chosen; returns the messages shown.
    QStringList importFile(MainWindow& window, const QString& path);
    struct Outcome {
        QStringList messages;
        People rows;
        bool operator==(const Outcome&) const = default;
    };
    // What importing a copy of the test file, saved under copyName (its
    // own name where empty), into a roster of kStored gives.
    Outcome importCopy(const QString& workbook, const QString& copyName = QString());

    QHash<QString, Outcome> xlsOutcomes_;

    std::unique_ptr<TestOffice> office_;
};

void OfficeImportTest::initTestCase()
{
    office_ = std::make_unique<TestOffice>();
    QVERIFY2(office_->api(), qPrintable(TestOffice::errorString()));
}

void OfficeImportTest::cleanupTestCase()
{
    office_.reset();
}

QStringList OfficeImportTest::importFile(MainWindow& window, const QString& path)
{
    ScriptedMessages messages;
    FileDialogHook::setResponder([path](const FileDialogRequest&) { return std::optional<QString>(path); });
    QTest::mouseClick(window.findChild<QPushButton*>("按钮_导入"), Qt::LeftButton);
    FileDialogHook::clear();
    // The workbook is closed again whatever happened.
    if (window.外部数据库1.isConnected())
        qWarning("the workbook is still open");
    return messages.texts();
}

void OfficeImportTest::workbookImportsAsItShows_data()
{
    QTest::addColumn<QString>("workbook");
    QTest::addColumn<QString>("message");
    QTest::addColumn<People>("appended");

    const QString done = QStringLiteral("导入结束！");
    const QString failed = QStringLiteral("导入失败！");
    const QString noConnection = QStringLiteral("连接失败");
    QTest::newRow("three people") << "three-people.xls" << done
                                  << People{{"张三", "值班领导", "男"}, {"李四", "值班人员", "女"}, {"王五", "值班人员", "男"}};
    QTest::newRow("Sheet1 in capitals") << "capital-sheet-name.xls" << done
                                        << People{{"赵六", "值班领导", "女"}, {"钱七", "值班人员", "男"}};
    QTest::newRow("no sheet1") << "no-sheet1.xls" << failed << People{};
    QTest::newRow("five columns") << "five-columns.xls" << done
                                  << People{{"孙八", "值班人员", "男"}, {"周九", "值班领导", "女"}};
    QTest::newRow("two columns") << "two-columns.xls" << done
                                 << People{{"吴十", "值班人员", "<NULL>"}, {"郑一", "值班领导", "<NULL>"}};
    QTest::newRow("empty name") << "empty-name.xls" << done
                                << People{{"<NULL>", "值班人员", "女"}, {"冯二", "值班人员", "男"}};
    QTest::newRow("empty rows between people")
        << "empty-rows.xls" << done
        << People{{"陈三", "值班领导", "男"}, {"<NULL>", "<NULL>", "<NULL>"}, {"<NULL>", "<NULL>", "<NULL>"},
                  {"褚四", "值班人员", "女"}};
    QTest::newRow("numbers and dates")
        << "numbers-and-dates.xls" << done
        << People{{"13800138000", "1.5", "2015-12-28"},
                  {"2015-12-28", "13800138000", "-2.25"},
                  {"TRUE", "FALSE", "2015-12-28 08:30:00"}};
    QTest::newRow("title row only") << "title-only.xls" << done << People{};
    QTest::newRow("names and genders from formulas")
        << "formulas.xls" << done
        << People{{"张三", "值班领导", "男"}, {"LI四", "值班人员", "女"}, {"2.5", "值班人员", "男"}};
    QTest::newRow("logical results of formulas")
        << "logical-formulas.xls" << done
        << People{{"张三", "TRUE", "FALSE"},
                  {"李四", "TRUE", "FALSE"},
                  {"王五", "FALSE", "TRUE"},
                  {"TRUE", "TRUE", "FALSE"},
                  {"赵六", "1", "0"}};
    // Logical results that read other logical results of the same block.
    QTest::newRow("logical results of logical results")
        << "dependent-logical-formulas.xls" << done
        << People{{"周一", "FALSE", "TRUE"}, {"TRUE", "TRUE", "FALSE"}, {"吴二", "FALSE", "FALSE"}, {"郑三", "0", "0"}};
    // A cell of an array formula keeps its saved number; a formula that
    // depends on a logical result reads as the office shows it.
    QTest::newRow("array formula and formulas of logical results")
        << "array-and-dependent-formulas.fods" << done
        << People{{"周八", "FALSE", "TRUE"}, {"吴九", "1", "TRUE"}, {"郑十", "值班人员", "男"}, {"孙七", "1", "TRUE"}};
    QTest::newRow("tab and line break in names")
        << "control-characters.xls" << done
        << People{{"张\t三", "值班领导", "男"}, {"李\n四", "值班人员", "女"}};
    // LibreOffice loads a tab inside a cell of an OpenDocument file as
    // nothing (it shows "张三"); the line break stays.
    for (const char* format : {"ods", "fods"})
        QTest::addRow("tab and line break in names, %s", format)
            << QStringLiteral("control-characters.%1").arg(format) << done
            << People{{"张三", "值班领导", "男"}, {"李\n四", "值班人员", "女"}};
    for (const char* format : {"xls", "xlsx", "ods", "fods"})
        QTest::addRow("every control character, %s", format)
            << QStringLiteral("control-characters-all.%1").arg(format) << done
            << everyControlCharacter(QByteArray(format).startsWith("xls"));
    // Rows as far down as the used area goes, columns 1 to 3 only.
    QTest::newRow("stray value far to the right")
        << "stray-value-far-right.xls" << done
        << People{{"钱一", "值班领导", "男"}, {"孙二", "值班人员", "女"}, {"<NULL>", "<NULL>", "<NULL>"},
                  {"<NULL>", "<NULL>", "<NULL>"}, {"<NULL>", "<NULL>", "<NULL>"}};
    QTest::newRow("quoted separators, quotes and line breaks")
        << "quoted-fields.xls" << done
        << People{{"张,三", "值班领导", "男"}, {"李\"四\"", "值班人员;甲", "女"}, {"王\n五", "值班\t人员", "男,女"}};
    // A CSV file has no types: a workbook made of it would hold 7, a date,
    // TRUE, a formula's result and 1.5.
    QTest::newRow("CSV values stay the texts they are")
        << "texts-only.csv" << done
        << People{{"007", "2016-01-01", "TRUE"}, {"=1+1", "1.50", "13800138000"}};
    QTest::newRow("truncated workbook") << "truncated.xls" << noConnection << People{};
    QTest::newRow("text file named .xls") << "text.xls" << noConnection << People{};
    QTest::newRow("empty file") << "empty.xls" << noConnection << People{};
    QTest::newRow("text file named .xlsx") << "text.xlsx" << noConnection << People{};
}

void OfficeImportTest::workbookImportsAsItShows()
{
    QFETCH(QString, workbook);
    QFETCH(QString, message);
    QFETCH(People, appended);
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    QTemporaryDir dir;
    const QString path = copyOfWorkbook(dir, workbook);
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    QCOMPARE(importFile(*window, path), QStringList{message});

    QCOMPARE(file.rows(), kStored + appended);
    QCOMPARE(listed(window->findChild<QTableView*>("超级列表框1")), asListed(kStored + appended));
    QVERIFY(!window->外部数据库1.isConnected());
    // The workbook is only read, and no lock file is left beside it.
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    QCOMPARE(folderContents(dir.path()), QStringList{workbook});
}

OfficeImportTest::Outcome OfficeImportTest::importCopy(const QString& workbook, const QString& copyName)
{
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    if (!window)
        qFatal("no main window");
    QTemporaryDir dir;
    const QString path = copyOfWorkbook(dir, workbook, QString(), copyName);
    auto bytes = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
    };
    const QByteArray before = bytes();
    Outcome outcome;
    outcome.messages = importFile(*window, path);
    outcome.rows = file.rows();
    // The file is only read, whatever it holds.
    if (bytes() != before)
        outcome.messages << QStringLiteral("the file changed");
    if (folderContents(dir.path()) != QStringList{QFileInfo(path).fileName()})
        outcome.messages << QStringLiteral("left beside it: ") + folderContents(dir.path()).join(' ');
    return outcome;
}

void OfficeImportTest::otherFormatImportsAsTheXlsDoes_data()
{
    QTest::addColumn<QString>("xls");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("copyName");
    QTest::addColumn<QString>("message");
    const QString done = QStringLiteral("导入结束！");
    const QString failed = QStringLiteral("导入失败！");
    const QString noConnection = QStringLiteral("连接失败");
    const QList<std::pair<const char*, QString>> workbooks{
        {"three-people", done},       {"capital-sheet-name", done}, {"no-sheet1", failed},
        {"five-columns", done},       {"two-columns", done},        {"empty-name", done},
        {"empty-rows", done},         {"numbers-and-dates", done},  {"title-only", done},
        {"formulas", done},           {"logical-formulas", done},   {"control-characters", done},
        {"stray-value-far-right", done}, {"quoted-fields", done},
    };
    for (const auto& [name, message] : workbooks)
        for (const char* format : {"xlsx", "ods", "fods"})
            // (Their tabs the office drops from OpenDocument files: above.)
            if (QByteArray(format) == "xlsx"
                || (QByteArray(name) != "control-characters" && QByteArray(name) != "quoted-fields"))
                QTest::addRow("%s.%s", name, format)
                << QStringLiteral("%1.xls").arg(name) << QStringLiteral("%1.%2").arg(name, format) << QString()
                << message;
    QTest::newRow("three-people.xlsm") << "three-people.xls" << "three-people.xlsm" << QString() << done;
    QTest::newRow("logical-formulas.xlsm") << "logical-formulas.xls" << "logical-formulas.xlsm" << QString() << done;

    // CSV files of the same tables, as LibreOffice read them and in other
    // encodings, separators and line ends.
    for (const char* name : {"three-people", "empty-name", "empty-rows", "five-columns", "two-columns", "title-only",
                             "control-characters", "quoted-fields"})
        QTest::addRow("%s.csv", name) << QStringLiteral("%1.xls").arg(name) << QStringLiteral("%1.csv").arg(name)
                                      << QString() << done;
    for (const char* name : {"three-people-bom.csv", "three-people-gbk.csv", "three-people-semicolon.csv",
                             "three-people-tab.csv", "three-people-utf16le.csv", "three-people-gb18030.csv"})
        QTest::newRow(name) << "three-people.xls" << name << QString() << done;
    for (const char* name : {"quoted-fields-gbk-semicolon.csv", "quoted-fields-bom-tab.csv"})
        QTest::newRow(name) << "quoted-fields.xls" << name << QString() << done;

    // By what they hold, not by their names.
    QTest::newRow(".xlsx named .xls") << "three-people.xls" << "three-people.xlsx" << "人员.xls" << done;
    QTest::newRow(".ods named .xls") << "three-people.xls" << "three-people.ods" << "人员.xls" << done;
    QTest::newRow(".fods named .xlsx") << "logical-formulas.xls" << "logical-formulas.fods" << "人员.xlsx" << done;
    QTest::newRow(".xls named .csv") << "formulas.xls" << "formulas.xls" << "人员.csv" << done;
    QTest::newRow(".xlsx named .csv") << "three-people.xls" << "three-people.xlsx" << "人员.CSV" << done;
    QTest::newRow(".ods named .csv") << "logical-formulas.xls" << "logical-formulas.ods" << "人员.csv" << done;
    QTest::newRow(".fods named .csv") << "three-people.xls" << "three-people.fods" << "人员.csv" << done;
    QTest::newRow("CSV named .xls") << "text.xls" << "three-people.csv" << "人员.xls" << noConnection;
    QTest::newRow("CSV named .txt") << "text.xls" << "three-people.csv" << "人员.txt" << noConnection;
    QTest::newRow("truncated .xls named .csv") << "truncated.xls" << "truncated.xls" << "人员.csv" << noConnection;
    // An empty CSV file is a table without rows, like a sheet of nothing but
    // its title row.
    QTest::newRow("empty file named .csv") << "title-only.xls" << "empty.xls" << "人员.csv" << done;
    QTest::newRow("byte-order mark alone") << "title-only.xls" << "bom-only.csv" << QString() << done;
}

void OfficeImportTest::otherFormatImportsAsTheXlsDoes()
{
    QFETCH(QString, xls);
    QFETCH(QString, file);
    QFETCH(QString, copyName);
    QFETCH(QString, message);
    if (!xlsOutcomes_.contains(xls))
        xlsOutcomes_.insert(xls, importCopy(xls));
    const Outcome& expected = xlsOutcomes_[xls];
    QCOMPARE(expected.messages, QStringList{message});

    const Outcome outcome = importCopy(file, copyName);

    QCOMPARE(outcome.messages, expected.messages);
    QCOMPARE(outcome.rows.size(), expected.rows.size());
    for (qsizetype i = 0; i < outcome.rows.size(); ++i) {
        const Person& got = outcome.rows[i];
        const Person& want = expected.rows[i];
        QCOMPARE(got.姓名, want.姓名);
        QCOMPARE(got.职务, want.职务);
        QCOMPARE(got.性别, want.性别);
    }
}

void OfficeImportTest::pathWithSeparatorsInIt()
{
    RosterFile file;
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    QTemporaryDir dir;
    const QString path = copyOfWorkbook(dir, "three-people.xls", "a;Driver={x};b}c {d=e");

    QCOMPARE(importFile(*window, path), QStringList{"导入结束！"});
    QCOMPARE(file.rows().size(), 3);
}

// An office under the C locale cannot turn such a path into a file name;
// it never needs to, since it gets the file's bytes.
void OfficeImportTest::chineseNamesWithOfficeInCLocale()
{
    office_.reset(); // the shared office ends; this one starts under LANG=C
    const QByteArray lang = qgetenv("LANG");
    const QByteArray lcAll = qgetenv("LC_ALL");
    qputenv("LANG", "C");
    qputenv("LC_ALL", "C");
    const auto restore = qScopeGuard([&] {
        office_.reset();
        lang.isNull() ? qunsetenv("LANG") : qputenv("LANG", lang);
        lcAll.isNull() ? qunsetenv("LC_ALL") : qputenv("LC_ALL", lcAll);
        office_ = std::make_unique<TestOffice>();
    });
    office_ = std::make_unique<TestOffice>();
    QVERIFY2(office_->api(), qPrintable(TestOffice::errorString()));

    RosterFile file;
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    QTemporaryDir dir;
    const QString path = copyOfWorkbook(dir, "three-people.xls", "文件夹", "值班名单.xls");

    QCOMPARE(importFile(*window, path), QStringList{"导入结束！"});
    QCOMPARE(file.rows().size(), 3);
    // The office really ran under the C locale.
    const QList<int> processes = office_->processes();
    QVERIFY(!processes.isEmpty());
    QFile environment(QStringLiteral("/proc/%1/environ").arg(processes.last()));
    QVERIFY(environment.open(QIODevice::ReadOnly));
    QVERIFY(environment.readAll().split('\0').contains("LC_ALL=C"));
}

void OfficeImportTest::writeProtectedRosterStaysUnchanged()
{
    SKIP_UNLESS_PERMISSIONS_HOLD();
    RosterFile file(kStored);
    file.writeProtect();
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    QTemporaryDir dir;

    QCOMPARE(importFile(*window, copyOfWorkbook(dir, "three-people.xls")), QStringList{"导入失败！"});
    QCOMPARE(file.rows(), kStored);
    QCOMPARE(listed(window->findChild<QTableView*>("超级列表框1")), kStored);
}

void OfficeImportTest::officeTooSlowToAnswerFailsTheConnection()
{
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    QTemporaryDir dir;
    const QString path = copyOfWorkbook(dir, "three-people.xls");

    // No office loads a workbook within a millisecond: the wait ends there.
    OfficeCall::Limits limits;
    limits.request = std::chrono::milliseconds(1);
    OfficeCall::setLimitsForTests(limits);
    QCOMPARE(importFile(*window, path), QStringList{"连接失败"});
    OfficeCall::setLimitsForTests(std::nullopt);
    QCOMPARE(file.rows(), kStored);

    // The load given up on does not stand in the way of the next import.
    QCOMPARE(importFile(*window, path), QStringList{"导入结束！"});
    QCOMPARE(file.rows().size(), 4);
}

void OfficeImportTest::stoppedOfficeFailsTheConnection_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("limitMs");
    QTest::newRow("time limit") << int(ScriptedWaits::KeepWaiting) << 3000;
    // A limit no test waits for: only "取消" can end this wait.
    QTest::newRow("取消") << int(ScriptedWaits::Cancel) << 600000;
}

void OfficeImportTest::stoppedOfficeFailsTheConnection()
{
    QFETCH(int, answer);
    QFETCH(int, limitMs);
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    QTemporaryDir dir;
    const QString path = copyOfWorkbook(dir, "three-people.xls");
    QCOMPARE(importFile(*window, path), QStringList{"导入结束！"}); // the office runs and is ours
    QVERIFY(office_->stop());
    {
        ScriptedWaits waits{ScriptedWaits::Answer(answer), std::chrono::milliseconds(limitMs)};
        QElapsedTimer timer;
        timer.start();

        QCOMPARE(importFile(*window, path), QStringList{"连接失败"});

        QVERIFY2(timer.elapsed() < std::min(limitMs, 3000) + 30000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(waits.shown, (QList<ScriptedWaits::Shown>{{"正在启动 LibreOffice……", "取消", true, true}}));
    }
    QCOMPARE(file.rows().size(), 4);

    QVERIFY(office_->resume());
    QCOMPARE(importFile(*window, path), QStringList{"导入结束！"});
    QCOMPARE(file.rows().size(), 7);
}

void OfficeImportTest::officeStoppingWhileReadingFailsTheImport()
{
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    QTemporaryDir dir;
    const QString path = copyOfWorkbook(dir, "three-people.xls");
    QCOMPARE(importFile(*window, path), QStringList{"导入结束！"});
    QCOMPARE(file.rows().size(), 4);
    StoppingDatabase database(*office_, dir.path());
    ScriptedMessages messages;
    FileDialogHook::setResponder([path](const FileDialogRequest&) { return std::optional<QString>(path); });
    {
        ScriptedWaits waits(ScriptedWaits::KeepWaiting, 3s);

        const RosterFileCheck fileCheck(window->数据库连接, [] {});
        RosterImport(window->通用对话框1, database, window->数据库连接, window->记录集_主, fileCheck,
                     [&] { window->refreshRoster(); })
            .onImportClicked();

        QVERIFY(database.stopped);
        // The workbook is open in the office: still no lock file beside it.
        QCOMPARE(database.folderWhileOpen, QStringList{"three-people.xls"});
        QVERIFY(!waits.shown.isEmpty());
        QCOMPARE(waits.texts().last(), "正在读取工作簿……");
    }
    FileDialogHook::clear();
    QCOMPARE(messages.texts(), QStringList{"导入失败！"});
    QCOMPARE(file.rows().size(), 4);
    QVERIFY(!database.isConnected());

    QVERIFY(office_->resume());
    QCOMPARE(importFile(*window, path), QStringList{"导入结束！"});
    QCOMPARE(file.rows().size(), 7);
}

void OfficeImportTest::givenUpReadingStops()
{
    QTemporaryDir dir;
    const QString path = workbookWithTabs(dir, 200000);
    QVERIFY2(!path.isEmpty(), "LibreOffice could not make the workbook");
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    HastyDatabase database;
    ScriptedMessages messages;
    FileDialogHook::setResponder([path](const FileDialogRequest&) { return std::optional<QString>(path); });

    const RosterFileCheck fileCheck(window->数据库连接, [] {});
    RosterImport(window->通用对话框1, database, window->数据库连接, window->记录集_主, fileCheck,
                 [&] { window->refreshRoster(); })
        .onImportClicked();

    const long long atGiveUp = office_->api()->blocksDone();
    FileDialogHook::clear();
    QCOMPARE(messages.texts(), QStringList{"导入失败！"});
    QCOMPARE(file.rows(), kStored);
    // Whatever was under way ends at its next block of rows; then neither
    // this program nor the office works on.
    QTest::qWait(1000);
    QStringList pids{QString::number(QCoreApplication::applicationPid())};
    for (int pid : office_->processes())
        pids << QString::number(pid);
    QList<long long> before;
    for (const QString& pid : pids)
        before << cpuTicks(pid);
    QTest::qWait(4000);
    const long long perSecond = sysconf(_SC_CLK_TCK);
    for (qsizetype i = 0; i < pids.size(); ++i) {
        const long long used = cpuTicks(pids[i]) - before[i];
        // Still reading would be half a core or more: 2 s of the 4.
        QVERIFY2(used < perSecond, qPrintable(QStringLiteral("process %1 used %2 ticks of %3 a second")
                                                  .arg(pids[i]).arg(used).arg(perSecond)));
    }
    // At most the block at hand when the wait ended was read after it, of
    // the 49 the sheet's 200,001 rows make.
    const long long afterwards = office_->blocksDoneOnceStill();
    QVERIFY2(afterwards >= 0, "the office went on reading blocks");
    QVERIFY2(afterwards - atGiveUp <= 1,
             qPrintable(QStringLiteral("%1 blocks read after the give-up").arg(afterwards - atGiveUp)));

    // The next import connects anew and reads in full.
    QCOMPARE(importFile(*window, copyOfWorkbook(dir, "three-people.xls", "small")), QStringList{"导入结束！"});
    QCOMPARE(file.rows().size(), 4);
}

// The sheet is read and handed over a block of 4,096 rows at a time: dates,
// numbers and the logical results of formulas in every block import as
// they show, whichever row they are in.
void OfficeImportTest::valuesOfEveryBlockOfRowsImportAsTheyShow()
{
    QTemporaryDir dir;
    QByteArray text = "姓名,职务,性别\n";
    People expected = kStored;
    for (int i = 1; i <= 10000; ++i) {
        const QByteArray post = i % 7 == 0 ? "2016-02-29" : i % 5 == 0 ? QByteArray::number(i * 10) : "值班人员";
        const QByteArray gender = i % 3 == 0 ? "=1<0" : i % 4 == 0 ? "=1>0" : "男";
        text += "人员" + QByteArray::number(i) + ',' + post + ',' + gender + '\n';
        expected.append({QStringLiteral("人员%1").arg(i), QString::fromUtf8(post),
                         i % 3 == 0 ? "FALSE" : i % 4 == 0 ? "TRUE" : "男"});
    }
    // Special numbers (dates) detected, formulas evaluated.
    const QString path = xlsOfCsv(dir, text, "1,,0,false,true,false,false,false,-1,true");
    QVERIFY2(!path.isEmpty(), "LibreOffice could not make the workbook");
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);

    QCOMPARE(importFile(*window, path), QStringList{"导入结束！"});
    const People stored = file.rows();
    QCOMPARE(stored.size(), expected.size());
    for (qsizetype r = 0; r < stored.size(); ++r)
        QVERIFY2(stored[r] == expected[r], qPrintable(QStringLiteral("row %1: %2 %3 %4").arg(r).arg(
                                                stored[r].姓名, stored[r].职务, stored[r].性别)));
}

void OfficeImportTest::givenUpLoadLeavesTheNextImportItsOffice_data()
{
    QTest::addColumn<QString>("workbook");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("tableShown");
    // The office holds still while it loads an OpenDocument workbook, and
    // answers beside the load of an Office Open XML one.
    QTest::newRow("ods, time limit") << "slow.ods" << false << false;
    QTest::newRow("ods, 取消") << "slow.ods" << true << false;
    QTest::newRow("xlsx, 取消") << "slow.xlsx" << true << false;
    // An exported table shows in it: the office is the user's as well.
    QTest::newRow("ods, 取消, a table shown") << "slow.ods" << true << true;
}

// The office goes on loading a workbook given up on long after the wait for
// it ended: the next import gets an office all the same, within a time
// limit for reading its workbook that the load outlasts. A fresh one where
// the office only ever held the program's hidden copies; where it shows an
// exported table, the same office, once the next import has waited for it
// (with its window and "取消").
void OfficeImportTest::givenUpLoadLeavesTheNextImportItsOffice()
{
    QFETCH(QString, workbook);
    QFETCH(bool, cancel);
    QFETCH(bool, tableShown);
    QTemporaryDir dir;
    const QString slow = slowWorkbook(dir, workbook);
    QVERIFY2(!slow.isEmpty(), "the slow workbook could not be made");
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    QCOMPARE(importFile(*window, copyOfWorkbook(dir, "three-people.xls")), QStringList{"导入结束！"});
    if (tableShown) {
        ScriptedMessages none;
        QTest::mouseClick(window->findChild<QPushButton*>("按钮_导出"), Qt::LeftButton);
        QVERIFY(none.shown.isEmpty());
        QVERIFY(window->Excel工作簿1.document() && window->Excel工作簿1.document()->isVisible());
    }
    const auto closeTable = qScopeGuard([&] {
        if (tableShown && window->Excel工作簿1.document())
            window->Excel工作簿1.document()->close();
    });
    const QList<int> office = office_->processes();

    QStringList waitedFor;
    OfficeWaitHook::setResponder([&](QDialog& wait) {
        waitedFor << wait.findChild<QLabel*>("标签_等待")->text();
        QVERIFY(wait.findChild<QPushButton*>("按钮_取消"));
        if (cancel && waitedFor.last() == "正在读取工作簿……")
            QTest::mouseClick(wait.findChild<QPushButton*>("按钮_取消"), Qt::LeftButton);
    });
    const auto noHook = qScopeGuard([] {
        OfficeWaitHook::clear();
        OfficeCall::setLimitsForTests(std::nullopt);
    });
    OfficeCall::Limits limits;
    limits.request = cancel ? 600s : 2s;
    limits.showWindowAfter = 0ms;
    OfficeCall::setLimitsForTests(limits);
    QCOMPARE(importFile(*window, slow), QStringList{"连接失败"});
    QCOMPARE(waitedFor, (QStringList{"正在启动 LibreOffice……", "正在读取工作簿……"}));
    QCOMPARE(file.rows().size(), 4);

    limits.request = 5s;
    OfficeCall::setLimitsForTests(limits);
    waitedFor.clear();
    cancel = false;
    QCOMPARE(importFile(*window, copyOfWorkbook(dir, "three-people.xls", "again")), QStringList{"导入结束！"});
    QCOMPARE(file.rows().size(), 7);
    QVERIFY(waitedFor.contains("正在启动 LibreOffice……"));
    if (tableShown) {
        QCOMPARE(office_->processes(), office);
        QVERIFY(window->Excel工作簿1.document()->isVisible());
    }
}

void OfficeImportTest::officeWithoutDocumentsEndsWithTheProgram()
{
    RosterFile file;
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    QTemporaryDir dir;
    QCOMPARE(importFile(*window, copyOfWorkbook(dir, "three-people.xls")), QStringList{"导入结束！"});
    const QList<int> processes = office_->processes();
    QVERIFY(!processes.isEmpty());

    // The program's event loop ends as when its last window closes.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    // The workbook was closed after reading: nothing of the user's is left
    // in the office this program started, so it is gone.
    QCOMPARE(office_->processes(), QList<int>{});
    for (int pid : processes)
        QVERIFY2(kill(pid, 0) != 0, qPrintable(QString::number(pid)));
}

QTEST_MAIN(OfficeImportTest)
#include "OfficeImportTest.moc"

// "另存为…" on the schedule grid, through the real menu action and the save
// dialog's hook: what the dialog proposes, the files written as read back
// by readers none of the program's code wrote (openpyxl, Python's csv),
// and a write that fails (a folder that may not be written, a full disk)
// leaving an existing file as it was, with the message.

#include "app/MainWindow.h"
#include "export/SaveScheduleAs.h"
#include "export/ScheduleTable.h"
#include "export/XlsxTable.h"
#include "tests/export/ForeignReader.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestSupport.h"
#include "ui/SaveFileDialog.h"

#include <QAction>
#include <QPushButton>
#include <QJsonArray>
#include <QTableWidget>
#include <QMenu>
#include <QProcess>
#include <QUrl>
#include <QtTest>

using Rows = QList<QStringList>;

namespace {

// Names a spreadsheet would take for formulas, numbers or escapes, blanks
// around a name, and a long one for the width.
const Rows kDays{{"2016年2月26日", "=1+1", "+1", "-1"},
                 {"2016年2月27日", "@x", "\tx", "a\rb"},
                 {"2016年2月28日", "_x0041_", " 钱 七 ", "007"},
                 {"2016年2月29日", "2016-02-29", "=HYPERLINK(\"http://example.com\",\"x\")", ""},
                 {"2016年3月1日", "欧阳长长长长长长名字", "王,五", "赵\"六\""}};

void fillGrid(MainWindow& window, const Rows& days)
{
    window.grid().setRowCount(int(days.size()) + 1);
    for (int j = 0; j < days.size(); ++j)
        for (int c = 0; c < 4; ++c)
            window.grid().setCellText(j + 1, c, days[j][c]);
}

// The entry of the grid's context menu.
QAction* saveAsAction(MainWindow& window)
{
    const auto* menu = window.findChild<QMenu*>(QStringLiteral("菜单_打印"));
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions())
        if (action->objectName() == QStringLiteral("动作_另存为"))
            return action;
    return nullptr;
}

// Answers the next save dialogs with the path and filter, recording what
// each was asked to show.
struct ScriptedSaveDialog {
    ScriptedSaveDialog(std::optional<QString> path, const QString& filter = QString())
    {
        SaveDialogHook::setResponder([this, path, filter](SaveDialogRequest& request) {
            asked << request;
            if (!filter.isEmpty())
                request.selectedFilter = filter;
            return path;
        });
    }
    ~ScriptedSaveDialog() { SaveDialogHook::clear(); }
    QList<SaveDialogRequest> asked;
};

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A text's width in the columns a sheet counts, Chinese characters two.
int displayWidth(const QString& text)
{
    int width = 0;
    for (const char32_t c : text.toUcs4())
        width += c >= 0x2E80 ? 2 : 1;
    return width;
}

} // namespace

class SaveScheduleAsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gridMenuOffersSaveAsWithCtrlS();
    void dialogProposesTheRangeInTheDocumentsFolder();
    void savedFileReadsBackAsTheTable_data();
    void savedFileReadsBackAsTheTable();
#ifdef DUTY_ROSTER_WITH_OFFICE
    void csvReadByLibreOfficeAsWritten();
#endif
    void cancelledDialogWritesNothing();
    void addedSuffixAsksBeforeReplacing_data();
    void addedSuffixAsksBeforeReplacing();
    void fullDiskLeavesTheFileAsItWas_data();
    void fullDiskLeavesTheFileAsItWas();
    void unwritableFolderLeavesTheFileAsItWas_data();
    void unwritableFolderLeavesTheFileAsItWas();
    void savingThroughALinkKeepsTheLink_data();
    void savingThroughALinkKeepsTheLink();
    void circleOfLinksWritesNothing();

private:
    std::unique_ptr<RosterFile> roster_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<QTemporaryDir> folder_;
};

void SaveScheduleAsTest::init()
{
    useTestSeams();
    roster_ = std::make_unique<RosterFile>();
    window_ = startMainWindow(*roster_);
    QVERIFY(window_);
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
}

void SaveScheduleAsTest::cleanup()
{
    window_.reset();
    roster_.reset();
    folder_.reset();
    resetTestSeams();
}

void SaveScheduleAsTest::gridMenuOffersSaveAsWithCtrlS()
{
    QAction* action = saveAsAction(*window_);
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("另存为…"));
    QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));

    // Ctrl+S from anywhere in the window opens the dialog.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    ScriptedSaveDialog dialog(std::nullopt);
    QTest::keyClick(window_->按钮_排班, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialog.asked.size(), 1);
}

void SaveScheduleAsTest::dialogProposesTheRangeInTheDocumentsFolder()
{
    // A Chinese desktop's documents folder, as its user-dirs file names it.
    QTemporaryDir config;
    QVERIFY(QDir(folder_->path()).mkpath("文档"));
    writeFile(config.filePath("user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + folder_->filePath("文档").toUtf8() + "\"\n");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    ScriptedSaveDialog dialog(std::nullopt);

    saveAsAction(*window_)->trigger();
    qputenv("XDG_CONFIG_HOME", savedConfig);

    QCOMPARE(dialog.asked.size(), 1);
    QCOMPARE(dialog.asked[0].proposedPath, QDir(folder_->filePath("文档")).filePath("值班表 2016年2月26日至2016年3月3日"));
    QCOMPARE(dialog.asked[0].nameFilters,
             (QStringList{QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("CSV 文件（逗号分隔）(*.csv)")}));
    QCOMPARE(dialog.asked[0].selectedFilter, QStringLiteral("Excel 工作簿 (*.xlsx)"));
}

void SaveScheduleAsTest::savedFileReadsBackAsTheTable_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("saved");
    QTest::newRow("workbook filter, no suffix") << "值班表" << kXlsxFilter << "值班表.xlsx";
    QTest::newRow("CSV filter, no suffix") << "值班表" << kCsvFilter << "值班表.csv";
    QTest::newRow("CSV name, workbook filter") << "a.csv" << kXlsxFilter << "a.csv";
    QTest::newRow("workbook name, CSV filter") << "a.xlsx" << kCsvFilter << "a.xlsx";
    QTest::newRow("suffix in capitals") << "a.XLSX" << kXlsxFilter << "a.XLSX";
    QTest::newRow("other suffix kept, filter's added") << "a.b" << kCsvFilter << "a.b.csv";
}

void SaveScheduleAsTest::savedFileReadsBackAsTheTable()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, saved);
    fillGrid(*window_, kDays);
    ScriptedMessages messages;
    ScriptedSaveDialog dialog(folder_->filePath(typed), filter);

    saveAsAction(*window_)->trigger();

    QVERIFY(messages.shown.isEmpty());
    // The file alone, no temporary one beside it.
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{saved});
    QString error;
    const QJsonObject read = readTableFile(folder_->filePath(saved), &error);
    QVERIFY2(!read.isEmpty(), qPrintable(error));
    const Rows table = Rows{kExportHeaders} + kDays;
    const QJsonArray rows = read["rows"].toArray();
    QCOMPARE(rows.size(), table.size());

    if (saved.endsWith(".csv")) {
        QVERIFY(read["bom"].toBool());
        // One CR LF a record, and no line feed alone.
        const QByteArray bytes = contentsOf(folder_->filePath(saved));
        QCOMPARE(bytes.count("\r\n"), table.size());
        QCOMPARE(bytes.count('\n'), table.size());
        QVERIFY(bytes.endsWith("\r\n"));
        for (int r = 0; r < table.size(); ++r) {
            QStringList expected;
            // What would be a formula is kept text by an apostrophe.
            for (const QString& text : table[r])
                expected << (QStringLiteral("=+-@\t\r").contains(text.left(1)) && !text.isEmpty() ? "'" + text : text);
            QStringList got;
            for (const QJsonValue& v : rows[r].toArray())
                got << v.toString();
            QCOMPARE(got, expected);
        }
        return;
    }

    QCOMPARE(read["sheets"].toInt(), 1);
    for (int r = 0; r < table.size(); ++r) {
        const QJsonArray cells = rows[r].toArray();
        QCOMPARE(cells.size(), 4);
        for (int c = 0; c < 4; ++c) {
            const QJsonObject cell = cells[c].toObject();
            const QString where = QStringLiteral("row %1 column %2").arg(r + 1).arg(c + 1);
            if (table[r][c].isEmpty()) {
                QVERIFY2(cell["text"].isNull(), qPrintable(where));
            } else {
                QVERIFY2(cell["text"].toString() == table[r][c],
                         qPrintable(where + ": " + cell["text"].toString() + " != " + table[r][c]));
                // Text, never a formula ("f") or a number ("n").
                QVERIFY2(cell["kind"].toString() == "s", qPrintable(where + ": " + cell["kind"].toString()));
            }
            QVERIFY2(cell["bordered"].toBool(), qPrintable(where));
        }
    }
    // Each column at least as wide as its longest text, and not much wider.
    const QJsonArray widths = read["widths"].toArray();
    QCOMPARE(widths.size(), 4);
    for (int c = 0; c < 4; ++c) {
        int widest = 0;
        for (const QStringList& row : table)
            widest = std::max(widest, displayWidth(row[c]));
        const double width = widths[c].toDouble();
        QVERIFY2(width >= widest && width <= widest + 4, qPrintable(QStringLiteral("column %1: %2 for %3").arg(c + 1).arg(width).arg(widest)));
    }
    QCOMPARE(read["header"].toString(), QStringLiteral("值班周安排表"));
    QCOMPARE(read["repeatedRows"].toString(), QStringLiteral("$1:$1"));
    QCOMPARE(read["paper"].toInt(), 9); // A4
    // One page wide, as many pages long as the days need.
    QCOMPARE(read["fitToWidth"].toInt(), 1);
    QCOMPARE(read["fitToHeight"].toInt(), 0);
    QVERIFY(read["fitToPage"].toBool());
}

void SaveScheduleAsTest::cancelledDialogWritesNothing()
{
    ScriptedMessages messages;
    ScriptedSaveDialog dialog(std::nullopt);

    saveAsAction(*window_)->trigger();

    QCOMPARE(dialog.asked.size(), 1);
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(QDir(folder_->path()).entryList(QDir::Files).isEmpty());
}

void SaveScheduleAsTest::fullDiskLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("workbook") << "值班表.xlsx";
    QTest::newRow("CSV") << "值班表.csv";
}

void SaveScheduleAsTest::fullDiskLeavesTheFileAsItWas()
{
    QFETCH(QString, name);
    // A table larger than the room left.
    Rows days;
    for (int d = 0; d < 200; ++d)
        days << kDays[d % kDays.size()];
    fillGrid(*window_, days);
    const QString path = folder_->filePath(name);
    writeFile(path, "the table of last week");
    ScriptedMessages messages;
    ScriptedSaveDialog dialog(path);
    {
        FileSizeLimit limit(1024);
        QVERIFY(limit.active);
        saveAsAction(*window_)->trigger();
    }

    QCOMPARE(messages.shown, (QList<ShownMessage>{{saveFailedMessage(path, true), kButtonsOk, QStringLiteral("失败")}}));
    QCOMPARE(contentsOf(path), QByteArray("the table of last week"));
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void SaveScheduleAsTest::unwritableFolderLeavesTheFileAsItWas_data()
{
    fullDiskLeavesTheFileAsItWas_data();
}

void SaveScheduleAsTest::unwritableFolderLeavesTheFileAsItWas()
{
    SKIP_UNLESS_PERMISSIONS_HOLD();
    QFETCH(QString, name);
    fillGrid(*window_, kDays);
    const QString path = folder_->filePath(name);
    writeFile(path, "the table of last week");
    QVERIFY(QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::ExeOwner));
    ScriptedMessages messages;
    ScriptedSaveDialog dialog(path);

    saveAsAction(*window_)->trigger();

    QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(messages.shown, (QList<ShownMessage>{{saveFailedMessage(path, true), kButtonsOk, QStringLiteral("失败")}}));
    QCOMPARE(contentsOf(path), QByteArray("the table of last week"));
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

// A name typed with a suffix of its own ("a.b") gets the filter's one added;
// a file that is there under that name, which the dialog never asked about,
// is replaced only after a question.
void SaveScheduleAsTest::addedSuffixAsksBeforeReplacing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("否 keeps the file") << int(kResultNo) << false;
    QTest::newRow("是 replaces it") << int(kResultYes) << true;
}

void SaveScheduleAsTest::addedSuffixAsksBeforeReplacing()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    fillGrid(*window_, kDays);
    const QString existing = folder_->filePath("a.b.csv");
    writeFile(existing, "the user's own file");
    ScriptedMessages messages({answer});
    ScriptedSaveDialog dialog(folder_->filePath("a.b"), kCsvFilter);

    saveAsAction(*window_)->trigger();

    QCOMPARE(messages.shown,
             (QList<ShownMessage>{{kReplaceQuestion.arg(QDir::toNativeSeparators(existing)), kButtonsYesNo, kSaveAsCaption}}));
    QCOMPARE(contentsOf(existing) == "the user's own file", !replaced);
}

#ifdef DUTY_ROSTER_WITH_OFFICE
// The CSV file as LibreOffice reads it (every column as text, as its import
// dialog offers): every text as the grid holds it, a formula-like one with
// the apostrophe that kept it text, a CR within a name as the line break a
// cell holds.
void SaveScheduleAsTest::csvReadByLibreOfficeAsWritten()
{
    fillGrid(*window_, kDays);
    ScriptedMessages messages;
    ScriptedSaveDialog dialog(folder_->filePath("值班表.csv"), kCsvFilter);
    saveAsAction(*window_)->trigger();
    QVERIFY(messages.shown.isEmpty());

    QTemporaryDir profile;
    QProcess office;
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("--headless"),
                  QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                  QStringLiteral("--infilter=CSV:44,34,76,1,1/2/2/2/3/2/4/2"), QStringLiteral("--convert-to"),
                  QStringLiteral("xlsx"), QStringLiteral("--outdir"), folder_->filePath("office"),
                  folder_->filePath("值班表.csv")});
    QVERIFY2(office.waitForFinished(120000) && office.exitCode() == 0, "LibreOffice did not convert the file");
    QString error;
    const QJsonObject read = readTableFile(folder_->filePath("office/值班表.xlsx"), &error);
    QVERIFY2(!read.isEmpty(), qPrintable(error));
    const Rows table = Rows{kExportHeaders} + kDays;
    const QJsonArray rows = read["rows"].toArray();
    QCOMPARE(rows.size(), table.size());
    for (int r = 0; r < table.size(); ++r) {
        QStringList expected;
        for (QString text : table[r]) {
            if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.left(1)))
                text.prepend(u'\'');
            expected << text.replace(u'\r', u'\n');
        }
        QStringList got;
        for (const QJsonValue& cell : rows[r].toArray())
            got << cell.toObject()["text"].toString();
        QCOMPARE(got, expected);
    }
}
#endif

// A name that is a symbolic link (a table kept in a shared folder, linked
// from the documents folder) is written through: the link stays as it was,
// its target gets the table, whole, and nothing is left beside either.
void SaveScheduleAsTest::savingThroughALinkKeepsTheLink_data()
{
    QTest::addColumn<QString>("linkTarget"); // as the link holds it
    QTest::addColumn<bool>("targetExisted");
    QTest::addColumn<bool>("viaSecondLink");
    QTest::newRow("to a file elsewhere") << "<folder>/共享/值班表.csv" << true << false;
    QTest::newRow("relative") << "共享/值班表.csv" << true << false;
    QTest::newRow("to a file not yet there") << "共享/值班表.csv" << false << false;
    QTest::newRow("through a second link") << "second.csv" << true << true;
}

void SaveScheduleAsTest::savingThroughALinkKeepsTheLink()
{
    QFETCH(QString, linkTarget);
    QFETCH(bool, targetExisted);
    QFETCH(bool, viaSecondLink);
    fillGrid(*window_, kDays);
    const QDir folder(folder_->path());
    QVERIFY(folder.mkdir(QStringLiteral("共享")));
    const QString target = folder.filePath(QStringLiteral("共享/值班表.csv"));
    if (targetExisted)
        writeFile(target, "the table of last week");
    linkTarget.replace(QStringLiteral("<folder>"), folder.path());
    const QString link = folder.filePath(QStringLiteral("link.csv"));
    QVERIFY(QFile::link(linkTarget, link));
    if (viaSecondLink)
        QVERIFY(QFile::link(QStringLiteral("共享/值班表.csv"), folder.filePath(QStringLiteral("second.csv"))));
    ScriptedMessages messages;
    ScriptedSaveDialog dialog(link, kCsvFilter);

    saveAsAction(*window_)->trigger();

    QVERIFY(messages.shown.isEmpty());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFile::symLinkTarget(link), QFileInfo(folder.filePath(linkTarget)).absoluteFilePath());
    QVERIFY2(contentsOf(target).startsWith("\xEF\xBB\xBF日期,"), contentsOf(target).left(40).constData());
    QStringList expected{QStringLiteral("link.csv")};
    if (viaSecondLink)
        expected << QStringLiteral("second.csv");
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
    QCOMPARE(QDir(folder.filePath(QStringLiteral("共享"))).entryList(QDir::Files | QDir::Hidden), QStringList{"值班表.csv"});
}

// Links that point at each other name no file: the save fails and says so.
void SaveScheduleAsTest::circleOfLinksWritesNothing()
{
    fillGrid(*window_, kDays);
    const QDir folder(folder_->path());
    const QString link = folder.filePath(QStringLiteral("a.csv"));
    QVERIFY(QFile::link(QStringLiteral("b.csv"), link));
    QVERIFY(QFile::link(QStringLiteral("a.csv"), folder.filePath(QStringLiteral("b.csv"))));
    ScriptedMessages messages;
    ScriptedSaveDialog dialog(link, kCsvFilter);

    saveAsAction(*window_)->trigger();

    QCOMPARE(messages.shown, (QList<ShownMessage>{{saveFailedMessage(link, false), kButtonsOk, QStringLiteral("失败")}}));
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), (QStringList{"a.csv", "b.csv"}));
    QVERIFY(QFileInfo(link).isSymLink());
}

QTEST_MAIN(SaveScheduleAsTest)
#include "SaveScheduleAsTest.moc"

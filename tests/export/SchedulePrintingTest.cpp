// The schedule on paper, through the real main window: its context menu
// (right click, menu key, Shift+F10 on the grid and on "导出") and Ctrl+P;
// PDF files written through "导出为 PDF…" and the save dialog's hook, read
// back with pdftotext and pdfinfo (poppler-utils); the print dialog's
// choices, given through its hook to a printer that writes a PDF file; the
// preview; a cancelled PDF and a folder that cannot be written.

#include "app/MainWindow.h"
#include "export/PrintDialogs.h"
#include "export/PrintProgress.h"
#include "export/SchedulePrinting.h"
#include "export/TablePageLayout.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestSupport.h"
#include "ui/SaveFileDialog.h"

#include <QDir>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

using Rows = QList<QStringList>;

namespace {

const QStringList kMenuTexts{"打印…", "打印预览…", "导出为 PDF…"};

// Days from the first, with names that change from day to day.
Rows days(QDate first, int count)
{
    Rows rows;
    for (int d = 0; d < count; ++d)
        rows << QStringList{ScheduleGrid::dateText(first.addDays(d)), QStringLiteral("领导%1").arg(d % 3),
                            QStringLiteral("白班%1").arg(d % 5), QStringLiteral("夜班%1").arg(d % 7)};
    return rows;
}

void fillGrid(MainWindow& window, const Rows& rows)
{
    window.grid().setRowCount(int(rows.size()) + 1);
    for (int j = 0; j < rows.size(); ++j)
        for (int c = 0; c < 4; ++c)
            window.grid().setCellText(j + 1, c, rows[j][c]);
}

// Runs a poppler tool; fails the test loudly where it is missing.
QString popplerOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qFatal("%s failed (is poppler-utils installed?): %s", qPrintable(tool),
               qPrintable(process.errorString() + QString::fromUtf8(process.readAllStandardError())));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Each page's words, as pdftotext reads them in reading order.
QList<QStringList> pdfPages(const QString& path)
{
    QStringList pages = popplerOutput("pdftotext", {"-layout", path, "-"}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    QList<QStringList> words;
    for (const QString& page : pages)
        words << page.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    return words;
}

QString pdfInfo(const QString& path, const QString& field)
{
    const QRegularExpression line("^" + field + ":\\s*(.*)$", QRegularExpression::MultilineOption);
    return line.match(popplerOutput("pdfinfo", {path})).captured(1).trimmed();
}

// "595.276 x 841.89 pts (A4)" as its width and height in points, rounded,
// and the paper's name.
std::tuple<int, int, QString> pageSize(const QString& path)
{
    const QRegularExpressionMatch m =
        QRegularExpression("^([0-9.]+) x ([0-9.]+) pts(?: \\((.*)\\))?").match(pdfInfo(path, "Page size"));
    return {qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()), m.captured(3)};
}

QStringList footerWords(int page, int pages)
{
    return TablePageLayout::footerText(page, pages).split(QLatin1Char(' '));
}

// Checks a PDF of the schedule page by page: the title and the range on
// the first, the heading row at the top of each, whole rows in order, the
// footer at the foot of each. `pages` lists the page numbers printed, in
// order; empty for all.
void verifySchedulePdf(const QString& path, const QString& range, const Rows& rows, QList<int> pages = {})
{
    const QList<QStringList> read = pdfPages(path);
    QVERIFY(!read.isEmpty());
    const int total = pdfInfo(path, "Pages").toInt();
    QCOMPARE(int(read.size()), total);
    const bool all = pages.isEmpty();
    if (all)
        for (int p = 1; p <= total; ++p)
            pages << p;
    QCOMPARE(int(read.size()), int(pages.size()));

    // The cells in order; an empty one shows no word. Each row starts with
    // its first cell that holds a text.
    QStringList cells;
    QList<bool> startsRow;
    for (const QStringList& row : rows) {
        bool first = true;
        for (const QString& text : row) {
            if (text.isEmpty())
                continue;
            cells << text;
            startsRow << std::exchange(first, false);
        }
    }
    int pageCount = 0;
    QStringList body;
    for (int i = 0; i < read.size(); ++i) {
        QStringList words = read[i];
        if (pages[i] == 1) {
            QCOMPARE(words.value(0), "值班周安排表");
            words.removeFirst();
            if (!range.isEmpty())
                QCOMPARE(words.takeFirst(), range);
        }
        QCOMPARE(words.mid(0, 4), kColumnTitles);
        words = words.mid(4);
        const QStringList footer = words.mid(words.size() - 5);
        pageCount = footer.value(3).toInt();
        QCOMPARE(footer, footerWords(pages[i], pageCount));
        words = words.mid(0, words.size() - 5);
        if (!all || words.isEmpty())
            continue;
        // Whole rows only: every page starts at the start of a row.
        QVERIFY2(startsRow.value(body.size()), qPrintable(QString("page %1 starts inside a row").arg(pages[i])));
        body << words;
    }
    if (all) {
        QCOMPARE(pageCount, total);
        QCOMPARE(body, cells);
    }
}

QMenu* openMenu(QWidget* control, const QString& way)
{
    auto* view = qobject_cast<QAbstractItemView*>(control);
    QWidget* surface = view ? view->viewport() : control;
    control->setFocus();
    if (way == "right click") {
        // The click, and the request for a menu the window system makes of
        // it (QTest hands the widget the click alone).
        const QPoint at = surface->rect().center();
        QTest::mouseClick(surface, Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, surface->mapToGlobal(at));
        QApplication::sendEvent(surface, &request);
    }
    else if (way == "menu key")
        QTest::keyClick(control, Qt::Key_Menu);
    else
        QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
    // The menu pops up at once; null when it did not.
    (void)QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 2000);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Chooses the entry of the grid's menu as a user does: a right click on
// the grid, then a click on the entry.
void chooseFromGridMenu(MainWindow& window, const QString& text)
{
    QMenu* menu = openMenu(window.高级表格1, "right click");
    QVERIFY(menu);
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    QFAIL(qPrintable("no menu entry " + text));
}

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A file of the user's that is there before the table is written.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SchedulePrintingTest : public QObject {
    Q_OBJECT

private slots:
    void init() { useTestSeams(); }
    void cleanup();

    void menuOpensEveryWay_data();
    void menuOpensEveryWay();
    void ctrlPPrintsFromAnywhere_data();
    void ctrlPPrintsFromAnywhere();
    void pdfHoldsTheGrid_data();
    void pdfHoldsTheGrid();
    void printHonoursTheDialogsChoices();
    void noPrinterGivesTheMessage();
    void previewShowsThePages();
    void cancelledPdfLeavesNoFile();
    void unwritableFolderGivesTheMessage();
    void fullDiskGivesTheMessage();
    void printToFileOnAFullDiskLeavesTheFile();

private:
    std::unique_ptr<MainWindow> start();

    RosterFile file_;
};

void SchedulePrintingTest::cleanup()
{
    SaveDialogHook::clear();
    PrintDialogHook::clear();
    PrintPreviewHook::clear();
    InstalledPrintersHook::clear();
    PrintProgressHook::clear();
    MessageBoxHook::clear();
    resetTestSeams();
}

std::unique_ptr<MainWindow> SchedulePrintingTest::start()
{
    std::unique_ptr<MainWindow> window = startMainWindow(file_);
    if (window) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("main window not active");
    }
    return window;
}

void SchedulePrintingTest::menuOpensEveryWay_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("way");
    for (const char* control : {"高级表格1", "按钮_导出"})
        for (const char* way : {"right click", "menu key", "Shift+F10"})
            QTest::addRow("%s, %s", control, way) << QString::fromUtf8(control) << QString::fromUtf8(way);
}

void SchedulePrintingTest::menuOpensEveryWay()
{
    QFETCH(QString, control);
    QFETCH(QString, way);
    const std::unique_ptr<MainWindow> window = start();
    QVERIFY(window);
    ScriptedMessages messages;

    QMenu* menu = openMenu(window->findChild<QWidget*>(control), way);

    QVERIFY(menu);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    // The ways out first; what else the menu offers (the duty counts)
    // below them.
    QCOMPARE(texts.mid(0, kMenuTexts.size()), kMenuTexts);
    QCOMPARE(menu->actions().first()->shortcut(), QKeySequence("Ctrl+P"));
    menu->close();
    QVERIFY(messages.shown.isEmpty());
}

void SchedulePrintingTest::ctrlPPrintsFromAnywhere_data()
{
    QTest::addColumn<QString>("focus");
    for (const char* control : {"日期框_开始", "超级列表框1", "高级表格1", "按钮_排班", "按钮_导出"})
        QTest::newRow(control) << QString::fromUtf8(control);
}

void SchedulePrintingTest::ctrlPPrintsFromAnywhere()
{
    QFETCH(QString, focus);
    const std::unique_ptr<MainWindow> window = start();
    QVERIFY(window);
    InstalledPrintersHook::setResponder([] { return QStringList{"测试打印机"}; });
    QList<QPageLayout> asked;
    PrintDialogHook::setResponder([&](QPrinter& printer) {
        asked << printer.pageLayout();
        return false; // the dialog's 取消
    });
    ScriptedMessages messages;
    QWidget* control = window->findChild<QWidget*>(focus);
    control->setFocus();

    QTest::keyClick(control, Qt::Key_P, Qt::ControlModifier);

    QCOMPARE(asked.size(), 1);
    // A4 portrait unless the user chooses otherwise.
    QCOMPARE(asked.first().pageSize().id(), QPageSize::A4);
    QCOMPARE(asked.first().orientation(), QPageLayout::Portrait);
    QVERIFY(messages.shown.isEmpty());
}

void SchedulePrintingTest::pdfHoldsTheGrid_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("pages");
    Rows week = days(QDate(2015, 12, 28), 7);
    // Cells as the user edited them.
    week[2][1] = "王五（代）";
    week[6][3] = "";
    week[6][2] = "2016-01-03";
    QTest::newRow("a week") << week << "2015年12月28日至2016年1月3日" << 1;
    QTest::newRow("366 days") << days(QDate(2016, 1, 1), 366) << "2016年1月1日至2016年12月31日" << 0;
    QTest::newRow("one day") << days(QDate(2016, 2, 29), 1) << "2016年2月29日" << 1;
    QTest::newRow("the heading row alone") << Rows{} << "" << 1;
}

void SchedulePrintingTest::pdfHoldsTheGrid()
{
    QFETCH(Rows, rows);
    QFETCH(QString, range);
    QFETCH(int, pages);
    const std::unique_ptr<MainWindow> window = start();
    QVERIFY(window);
    fillGrid(*window, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("值班表.pdf");
    QList<SaveDialogRequest> asked;
    SaveDialogHook::setResponder([&](const SaveDialogRequest& request) {
        asked << request;
        return std::optional<QString>(path);
    });
    ScriptedMessages messages;

    chooseFromGridMenu(*window, "导出为 PDF…");

    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(asked.size(), 1);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name = range.isEmpty() ? "值班表.pdf" : "值班表 " + range + ".pdf";
    QCOMPARE(asked.first().proposedPath, QDir(documents).filePath(name));
    QCOMPARE(asked.first().nameFilters, QStringList{"PDF 文件 (*.pdf)"});
    QCOMPARE(filesIn(dir.path()), QStringList{"值班表.pdf"});
    verifySchedulePdf(path, range, rows);
    if (pages > 0)
        QCOMPARE(pdfInfo(path, "Pages").toInt(), pages);
    else
        QVERIFY(pdfInfo(path, "Pages").toInt() > 1);
    QCOMPARE(pageSize(path), std::make_tuple(595, 842, QString("A4")));
}

// Printer, paper, orientation, pages and copies as the dialog set them; the
// printer here writes a PDF file, as "打印到文件" does.
void SchedulePrintingTest::printHonoursTheDialogsChoices()
{
    const std::unique_ptr<MainWindow> window = start();
    QVERIFY(window);
    const Rows rows = days(QDate(2016, 1, 1), 366);
    fillGrid(*window, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("打印.pdf");
    InstalledPrintersHook::setResponder([] { return QStringList{"测试打印机"}; });
    PrintDialogHook::setResponder([&](QPrinter& printer) {
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setPageRanges(QPageRanges::fromString("2-3"));
        printer.setCopyCount(2);
        printer.setCollateCopies(true);
        return true;
    });
    ScriptedMessages messages;

    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);

    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(filesIn(dir.path()), QStringList{"打印.pdf"});
    verifySchedulePdf(path, "2016年1月1日至2016年12月31日", rows, {2, 3, 2, 3});
    QCOMPARE(pageSize(path), std::make_tuple(595, 420, QString("A5")));
}

void SchedulePrintingTest::noPrinterGivesTheMessage()
{
    const std::unique_ptr<MainWindow> window = start();
    QVERIFY(window);
    InstalledPrintersHook::setResponder([] { return QStringList{}; });
    int asked = 0;
    PrintDialogHook::setResponder([&](QPrinter&) { return ++asked, false; });
    ScriptedMessages messages;

    chooseFromGridMenu(*window, "打印…");

    QCOMPARE(asked, 0);
    QCOMPARE(messages.shown, (QList<ShownMessage>{{kNoPrinterMessage, kButtonsOk, "失败"}}));
}

// The preview shows the pages the PDF has.
void SchedulePrintingTest::previewShowsThePages()
{
    const std::unique_ptr<MainWindow> window = start();
    QVERIFY(window);
    fillGrid(*window, days(QDate(2016, 1, 1), 366));
    QTemporaryDir dir;
    const QString path = dir.filePath("值班表.pdf");
    SaveDialogHook::setResponder([&](const SaveDialogRequest&) { return std::optional<QString>(path); });
    chooseFromGridMenu(*window, "导出为 PDF…");
    const int pdfPagesWritten = pdfInfo(path, "Pages").toInt();
    QVERIFY(pdfPagesWritten > 1);
    int previewPages = -1;
    QString title;
    PrintPreviewHook::setResponder([&](QPrintPreviewDialog& preview) {
        preview.show();
        auto* pages = preview.findChild<QPrintPreviewWidget*>();
        if (pages)
            previewPages = pages->pageCount();
        title = preview.windowTitle();
        preview.close();
    });
    ScriptedMessages messages;

    chooseFromGridMenu(*window, "打印预览…");

    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(title, "打印预览");
    QCOMPARE(previewPages, pdfPagesWritten);
}

// Cancelled half-way through its pages, a PDF leaves the file that was
// there as it was, and nothing of its own.
void SchedulePrintingTest::cancelledPdfLeavesNoFile()
{
    const std::unique_ptr<MainWindow> window = start();
    QVERIFY(window);
    fillGrid(*window, days(QDate(2016, 1, 1), 366));
    QTemporaryDir dir;
    const QString path = dir.filePath("值班表.pdf");
    QVERIFY(writeBytes(path, "the user's own file"));
    SaveDialogHook::setResponder([&](const SaveDialogRequest&) { return std::optional<QString>(path); });
    struct Shown {
        QString text;
        QString button;
        bool modal;
    };
    QList<Shown> shown;
    PrintProgressHook::setResponder([&](QProgressDialog& progress) {
        const auto* cancel = progress.findChild<QPushButton*>();
        shown << Shown{progress.labelText(), cancel ? cancel->text() : QString(),
                       QApplication::activeModalWidget() == &progress};
        // Pressed while the pages are being written.
        QTimer::singleShot(0, &progress, [&progress] {
            if (auto* button = progress.findChild<QPushButton*>())
                button->click();
        });
    });
    ScriptedMessages messages;

    chooseFromGridMenu(*window, "导出为 PDF…");

    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, "正在导出 PDF……");
    QCOMPARE(shown.first().button, "取消");
    QVERIFY(shown.first().modal);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(filesIn(dir.path()), QStringList{"值班表.pdf"});
    QCOMPARE(bytesOf(path), QByteArray("the user's own file"));
}

void SchedulePrintingTest::unwritableFolderGivesTheMessage()
{
    SKIP_UNLESS_PERMISSIONS_HOLD();
    const std::unique_ptr<MainWindow> window = start();
    QVERIFY(window);
    fillGrid(*window, days(QDate(2016, 1, 1), 7));
    QTemporaryDir dir;
    const QString path = dir.filePath("值班表.pdf");
    QVERIFY(writeBytes(path, "the user's own file"));
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    SaveDialogHook::setResponder([&](const SaveDialogRequest&) { return std::optional<QString>(path); });
    ScriptedMessages messages;

    chooseFromGridMenu(*window, "导出为 PDF…");

    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(messages.shown,
             (QList<ShownMessage>{{kPdfFolderNotWritableMessage.arg(QDir::toNativeSeparators(dir.path())), kButtonsOk, "失败"}}));
    QCOMPARE(filesIn(dir.path()), QStringList{"值班表.pdf"});
    QCOMPARE(bytesOf(path), QByteArray("the user's own file"));
}

// A disk that fills up while the PDF is written: the message, and the file
// that was there exactly as it was.
void SchedulePrintingTest::fullDiskGivesTheMessage()
{
    const std::unique_ptr<MainWindow> window = start();
    QVERIFY(window);
    fillGrid(*window, days(QDate(2016, 1, 1), 7));
    QTemporaryDir dir;
    const QString path = dir.filePath("值班表.pdf");
    QVERIFY(writeBytes(path, "the user's own file"));
    SaveDialogHook::setResponder([&](const SaveDialogRequest&) { return std::optional<QString>(path); });
    ScriptedMessages messages;
    {
        // Far less than a week's PDF.
        const FileSizeLimit full(1024);
        QVERIFY(full.active);
        chooseFromGridMenu(*window, "导出为 PDF…");
    }
    QCOMPARE(messages.shown,
             (QList<ShownMessage>{{kPdfDiskFullMessage.arg(QDir::toNativeSeparators(path)), kButtonsOk, "失败"}}));
    QCOMPARE(filesIn(dir.path()), QStringList{"值班表.pdf"});
    QCOMPARE(bytesOf(path), QByteArray("the user's own file"));
}

// The print dialog's printing into a PDF file, on a disk that fills up: a
// failure, and the file that was there exactly as it was.
void SchedulePrintingTest::printToFileOnAFullDiskLeavesTheFile()
{
    const std::unique_ptr<MainWindow> window = start();
    QVERIFY(window);
    fillGrid(*window, days(QDate(2016, 1, 1), 60));
    QTemporaryDir dir;
    const QString path = dir.filePath("打印.pdf");
    QVERIFY(writeBytes(path, QByteArray(200000, 'A')));
    InstalledPrintersHook::setResponder([] { return QStringList{"测试打印机"}; });
    PrintDialogHook::setResponder([&](QPrinter& printer) {
        printer.setOutputFileName(path);
        return true;
    });
    ScriptedMessages messages;
    {
        // Far less than two months' PDF.
        const FileSizeLimit full(4096);
        QVERIFY(full.active);
        chooseFromGridMenu(*window, "打印…");
    }
    QCOMPARE(messages.shown,
             (QList<ShownMessage>{{kPrintFailedMessage.arg(QDir::toNativeSeparators(path)), kButtonsOk, "失败"}}));
    QCOMPARE(filesIn(dir.path()), QStringList{"打印.pdf"});
    QCOMPARE(bytesOf(path), QByteArray(200000, 'A'));
}

QTEST_MAIN(SchedulePrintingTest)
#include "SchedulePrintingTest.moc"

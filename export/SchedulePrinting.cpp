/*
 * Brings a table to paper, to a print preview or into a PDF file, offered through one shared popup
 * menu and a shortcut. The commands for the schedule copy the grid's texts into a table as they
 * start; layout and painting are left to the global printTable and to writeTablePdf. The three
 * ways out share the flag busy_: the first to start holds it through its dialogs and its progress,
 * and a request made meanwhile returns silently. A path that has taken the flag must clear it
 * before it returns, or no later command would run.
 */
#include "export/SchedulePrinting.h"

#include "ui/MessageBox.h"
#include "ui/SaveFileDialog.h"
#include "export/PrintDialogs.h"
#include "export/PrintProgress.h"
#include "export/ScheduleTable.h"
#include "export/TablePrinting.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

QAction* action(QObject* parent, const char* name, const QString& text, QKeySequence shortcut = {})
{
    auto* a = new QAction(text, parent);
    a->setObjectName(QString::fromUtf8(name));
    a->setShortcut(shortcut);
    return a;
}

// A printer of the program's default pages, named for the print queue.
void prepare(QPrinter& printer, const PrintedTable& table)
{
    printer.setPageLayout(defaultTablePageLayout());
    printer.setDocName(table.subtitle.isEmpty() ? QStringLiteral("值班表")
                                                : QStringLiteral("值班表 ") + table.subtitle);
}

QString proposedPdfPath(const QString& name)
{
    // The name passes through fileNameOf first, so that "2016/1/3" becomes the file "2016-1-3.pdf"
    // and not a file "3.pdf" in a folder below.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(fileNameOf(name) + QStringLiteral(".pdf"));
}

void tellFailure(const QString& message)
{
    messageBox(message, kButtonsOk, kPrintFailedCaption);
}

} // namespace

// The window owns this object and the menu as their parent. The grid is only referred to, so it
// has to live as long as the commands can be triggered.
SchedulePrinting::SchedulePrinting(QWidget* window, const ScheduleGrid& grid)
    : QObject(window)
    , window_(window)
    , grid_(grid)
    , menu_(new QMenu(window))
{
    menu_->setObjectName(QStringLiteral("菜单_打印"));
    QAction* printing = action(this, "动作_打印", QStringLiteral("打印…"), QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* previewing = action(this, "动作_打印预览", QStringLiteral("打印预览…"));
    QAction* pdf = action(this, "动作_导出PDF", QStringLiteral("导出为 PDF…"));
    menu_->addActions({printing, previewing, pdf});
    // Ctrl+P wherever the focus is in the window.
    printing->setShortcutContext(Qt::WindowShortcut);
    // The window has to hold the action itself: a popup menu that hangs on no menu bar does not
    // make the shortcut work while it is closed.
    window_->addAction(printing);
    connect(printing, &QAction::triggered, this, &SchedulePrinting::print);
    connect(previewing, &QAction::triggered, this, &SchedulePrinting::preview);
    connect(pdf, &QAction::triggered, this, &SchedulePrinting::exportPdf);
}

// May be called for several controls, which then share the one menu. Call it once per control: a
// second call would bind the same keys twice, and Qt treats such shortcuts as ambiguous and
// activates neither.
void SchedulePrinting::offerMenuOn(QWidget* control)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area says where in its viewport it was clicked.
    auto* view = qobject_cast<QAbstractItemView*>(control);
    QWidget* surface = view ? view->viewport() : control;
    connect(control, &QWidget::customContextMenuRequested, this,
            [this, surface](QPoint at) { openMenu(surface, at); });
    // From the keyboard: at the current cell, or in the middle of the control.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        // Limited to the control and its children, so that the same keys can be bound for each
        // control of the window without clashing.
        auto* shortcut = new QShortcut(key, control, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, view, surface] {
            // Without a current cell, or on a control that is no item view, the rectangle is
            // invalid and the middle of the surface is taken.
            const QRect cell = view ? view->visualRect(view->currentIndex()) : QRect();
            openMenu(surface, cell.isValid() ? cell.center() : surface->rect().center());
        });
    }
}

void SchedulePrinting::openMenu(QWidget* surface, QPoint at)
{
    // Returns at once; the choice arrives later through the triggered signals connected in the
    // constructor.
    menu_->popup(surface->mapToGlobal(at));
}

void SchedulePrinting::print()
{
    printTable(scheduleTable(grid_), window_);
}

void SchedulePrinting::exportPdf()
{
    exportTablePdf(scheduleTable(grid_), scheduleFileBaseName(grid_), window_);
}

void SchedulePrinting::printTable(const PrintedTable& table, QWidget* over)
{
    // Sets the flag and reads its former value in one step; true means that another way out is
    // still running.
    if (std::exchange(busy_, true))
        return;
    if (installedPrinters().isEmpty()) {
        busy_ = false;
        messageBox(kNoPrinterMessage, kButtonsOk, kPrintFailedCaption);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, table);
    // Remains so when the settings dialog is refused, which ends the print without a message.
    PrintOutcome outcome = PrintOutcome::Cancelled;
    if (askPrintSettings(over, printer)) {
        // Only native output needs a working printer behind it; for a PDF file the printer's
        // validity is not asked.
        if (printer.outputFormat() == QPrinter::NativeFormat && !printer.isValid()) {
            outcome = PrintOutcome::Failed;
        } else {
            // Lives in this block only, so that the progress is gone before a failure is told
            // below.
            PrintProgress progress(over, QStringLiteral("正在打印……"));
            // The leading "::" is needed: the plain name would find this class's own printTable.
            outcome = ::printTable(table, printer, progress);
        }
    }
    busy_ = false;
    if (outcome == PrintOutcome::Failed) {
        const QString target =
            printer.outputFormat() == QPrinter::PdfFormat ? QDir::toNativeSeparators(printer.outputFileName())
                                                          : printer.printerName();
        tellFailure(kPrintFailedMessage.arg(target));
    }
}

void SchedulePrinting::preview()
{
    if (std::exchange(busy_, true))
        return;
    // Taken once, before the dialog: repaints and the dialog's own print button all work from
    // these texts. The paint handler refers to it, so it must outlive the dialog.
    const PrintedTable table = scheduleTable(grid_);
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, table);
    QPrintPreviewDialog dialog(&printer, window_);
    dialog.setObjectName(QStringLiteral("窗口_打印预览"));
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    // Painted whenever the preview asks (it shows, the page changes) and
    // when its own print button prints.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        PrintOutcome outcome = PrintOutcome::Done;
        {
            PrintProgress progress(&dialog, QStringLiteral("正在准备打印预览……"));
            outcome = ::printTable(table, *target, progress);
        }
        // The dialog is still inside its own paint request here, so closing it is put off until
        // the event loop runs again.
        if (outcome == PrintOutcome::Cancelled)
            QTimer::singleShot(0, &dialog, &QDialog::reject);
        else if (outcome == PrintOutcome::Failed)
            tellFailure(kPrintFailedMessage.arg(target->printerName()));
    });
    runPrintPreview(dialog);
    busy_ = false;
}

void SchedulePrinting::exportTablePdf(const PrintedTable& table, const QString& proposedName, QWidget* over)
{
    if (std::exchange(busy_, true))
        return;
    // The flag is held while the name is asked, so that no second dialog can be opened over this
    // one.
    const std::optional<SaveFileChoice> chosen =
        askSaveFileName(over, proposedPdfPath(proposedName), {QStringLiteral("PDF 文件 (*.pdf)")});
    if (!chosen) {
        busy_ = false;
        return;
    }
    const QString* path = &chosen->fileName;
    PdfOutcome outcome = PdfOutcome::Cancelled;
    {
        PrintProgress progress(over, QStringLiteral("正在导出 PDF……"));
        outcome = writeTablePdf(table, *path, progress);
    }
    busy_ = false;
    const QString shown = QDir::toNativeSeparators(*path);
    // A written file is as silent as a cancelled one; only the failures are told, each with its
    // own message.
    switch (outcome) {
    case PdfOutcome::Written:
    case PdfOutcome::Cancelled:
        break;
    case PdfOutcome::FolderNotWritable:
        // Names the folder and not the file: for "/a/b/x.pdf" the message shows "/a/b".
        tellFailure(kPdfFolderNotWritableMessage.arg(QDir::toNativeSeparators(QFileInfo(*path).absolutePath())));
        break;
    case PdfOutcome::DiskFull:
        tellFailure(kPdfDiskFullMessage.arg(shown));
        break;
    case PdfOutcome::WriteFailed:
        tellFailure(kPdfWriteFailedMessage.arg(shown));
        break;
    }
}

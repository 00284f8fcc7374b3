/*
 * Each function asks its test hook first and goes on to Qt's dialog or the system's printer list
 * only when no responder is set, so callers take the same path in tests.
 */
#include "export/PrintDialogs.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

QStringList installedPrinters()
{
    // An empty std::function tests false, which leads on to the real list.
    if (const InstalledPrintersHook::Responder& printers = InstalledPrintersHook::responder())
        return printers();
    return QPrinterInfo::availablePrinterNames();
}

bool askPrintSettings(QWidget* owner, QPrinter& printer)
{
    if (const PrintDialogHook::Responder& responder = PrintDialogHook::responder())
        return responder(printer);
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(QStringLiteral("打印"));
    return dialog.exec() == QDialog::Accepted;
}

void runPrintPreview(QPrintPreviewDialog& preview)
{
    if (const PrintPreviewHook::Responder& responder = PrintPreviewHook::responder()) {
        responder(preview);
        return;
    }
    preview.exec();
}

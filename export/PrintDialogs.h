#pragma once

#include <QStringList>

#include <functional>
#include <optional>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

// The names of the printers the system offers.
QStringList installedPrinters();

// Qt's print dialog over the printer, modal over the owner: true when the
// user pressed 打印, with the printer, paper, orientation, pages and copies
// chosen set on the printer.
bool askPrintSettings(QWidget* owner, QPrinter& printer);

// Shows the preview dialog, which is set up and connected already, until
// the user closes it.
void runPrintPreview(QPrintPreviewDialog& preview);

// Lets tests stand in for the print dialog and the preview: while a
// responder is set, it is given the printer instead of the dialog (it may
// change the printer as a user would, and answers true for 打印), or the
// preview dialog instead of its running (it may show and work it, and
// closes it again).
namespace PrintDialogHook {
using Responder = std::function<bool(QPrinter& printer)>;
using PreviewResponder = std::function<void(QPrintPreviewDialog& preview)>;
void setResponder(Responder responder);
void setPreviewResponder(PreviewResponder responder);
// The printers the system is to offer; nullopt asks the system again.
void setInstalledPrinters(std::optional<QStringList> printers);
void clear();
} // namespace PrintDialogHook

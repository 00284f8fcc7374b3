#pragma once

#include "ui/TestHook.h"

#include <QStringList>

#include <functional>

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

// Let tests stand in for the print dialog, the preview and the system's
// printers: while a responder is set, it is given the printer instead of
// the dialog (it may change the printer as a user would, and answers true
// for 打印), the preview dialog instead of its running (it may show and work
// it, and closes it again), or names the printers the system is to offer.
using PrintDialogHook = TestHook<struct PrintDialogTag, std::function<bool(QPrinter& printer)>>;
using PrintPreviewHook = TestHook<struct PrintPreviewTag, std::function<void(QPrintPreviewDialog& preview)>>;
using InstalledPrintersHook = TestHook<struct InstalledPrintersTag, std::function<QStringList()>>;

#include "export/PrintDialogs.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

struct Hooks {
    PrintDialogHook::Responder dialog;
    PrintDialogHook::PreviewResponder preview;
    std::optional<QStringList> printers;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

} // namespace

void PrintDialogHook::setResponder(Responder r)
{
    hooks().dialog = std::move(r);
}

void PrintDialogHook::setPreviewResponder(PreviewResponder r)
{
    hooks().preview = std::move(r);
}

void PrintDialogHook::setInstalledPrinters(std::optional<QStringList> printers)
{
    hooks().printers = std::move(printers);
}

void PrintDialogHook::clear()
{
    hooks() = Hooks{};
}

QStringList installedPrinters()
{
    return hooks().printers.value_or(QPrinterInfo::availablePrinterNames());
}

bool askPrintSettings(QWidget* owner, QPrinter& printer)
{
    if (hooks().dialog)
        return hooks().dialog(printer);
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(QStringLiteral("打印"));
    return dialog.exec() == QDialog::Accepted;
}

void runPrintPreview(QPrintPreviewDialog& preview)
{
    if (hooks().preview) {
        hooks().preview(preview);
        return;
    }
    preview.exec();
}

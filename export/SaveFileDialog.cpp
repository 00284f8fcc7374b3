/*
 * Asks for a file name to save under, either from the responder a test has set or from Qt's
 * dialog; both answer with a path, or nothing for a cancel.
 */
#include "export/SaveFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

SaveDialogHook::Responder& responder()
{
    // Built on first use, so it is ready however early setResponder is called.
    static SaveDialogHook::Responder r;
    return r;
}

} // namespace

void SaveDialogHook::setResponder(Responder r)
{
    responder() = std::move(r);
}

void SaveDialogHook::clear()
{
    responder() = nullptr;
}

std::optional<QString> askFileNameToSave(QWidget* owner, const SaveDialogRequest& request, const QString& suffix)
{
    if (responder())
        return responder()(request);

    QFileDialog dialog(owner);
    // Qt's own dialog, as the open dialog is, in the program's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(suffix);
    const QFileInfo proposed(request.proposedPath);
    // A proposed folder that no longer exists is passed over: the dialog stays in its own starting
    // folder and only the file name is preselected.
    if (proposed.absoluteDir().exists())
        dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

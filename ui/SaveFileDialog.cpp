/*
 * Asks for a path to save under and reports the filter chosen with it. The default suffix follows
 * the selected filter through filterSuffix, at the start and at each later change. A set responder
 * answers before any dialog is built.
 */
#include "ui/SaveFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

QString filterSuffix(const QString& nameFilter)
{
    // Takes the first pattern only: "(*.xls *.xlsx)" gives "xls". "(*.*)" does not match, and
    // captured(1) is then empty.
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)[ ;)]"));
    return pattern.match(nameFilter).captured(1);
}

std::optional<SaveFileChoice> askSaveFileName(QWidget* owner, const QString& proposedPath,
                                              const QStringList& nameFilters)
{
    const QString first = nameFilters.value(0);
    if (const SaveDialogHook::Responder& responder = SaveDialogHook::responder()) {
        SaveDialogRequest request{proposedPath, nameFilters, first};
        const std::optional<QString> chosen = responder(request);
        if (!chosen)
            return std::nullopt;
        // A filter that was not offered is replaced by the first one.
        return SaveFileChoice{*chosen, nameFilters.contains(request.selectedFilter) ? request.selectedFilter : first};
    }

    QFileDialog dialog(owner);
    // Qt's own dialog, as the open dialog: the same on every desktop, and
    // the filters show exactly as given.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters);
    dialog.selectNameFilter(first);
    // Needed for the first filter, as the connection below is made after its selection.
    dialog.setDefaultSuffix(filterSuffix(first));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(filterSuffix(filter)); });
    // A proposed name without a folder opens the current directory.
    const QFileInfo proposed(proposedPath);
    dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return SaveFileChoice{dialog.selectedFiles().first(), dialog.selectedNameFilter()};
}

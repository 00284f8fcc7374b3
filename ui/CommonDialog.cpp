/*
 * Turns a filter string into the entries of a Qt open dialog, runs the dialog and keeps its
 * outcome. The setters only store values, so they have to be called before showOpenDialog(), which
 * reads them. That method splits the filter into labels and into Qt name filters, and uses one
 * index for both lists. Only a confirmed dialog changes the stored file name and the remembered
 * label.
 */
#include "ui/CommonDialog.h"

#include <QFileDialog>

// For example "表格|*.xls;*.csv" gives the single entry "表格 (*.xls *.csv)", and "全部" alone gives "全部
// (*)".
QStringList qtNameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString label = parts[i];
        QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        // An empty filter still splits into one empty part, and a trailing "|" adds one; neither
        // becomes an entry.
        if (label.isEmpty() && patterns.isEmpty())
            continue;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (patterns.isEmpty())
            patterns = QStringLiteral("*");
        result << label + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

// Skips the same pairs as qtNameFilters(). If the two conditions differed, an index into the
// labels would select the wrong name filter.
QStringList filterLabels(const QString& filter)
{
    QStringList labels;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        if (!parts[i].isEmpty() || !patterns.isEmpty())
            labels << parts[i];
    }
    return labels;
}

void configureOpenDialog(QFileDialog& dialog, const QString& fileName, const QStringList& nameFilters,
                         qsizetype selected, const QString& folder)
{
    // Qt's own dialog, the same on every desktop, so that the filter shows
    // its label exactly as given.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters);
    // first() is evaluated even when selected is in range, so the list must not be empty here.
    if (!nameFilters.isEmpty())
        dialog.selectNameFilter(nameFilters.value(selected, nameFilters.first()));
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
}

CommonDialog::CommonDialog(QWidget* owner)
    : owner_(owner)
{
}

void CommonDialog::setFileName(const QString& fileName)
{
    fileName_ = fileName;
}

void CommonDialog::setInitialFolder(const QString& folder)
{
    folder_ = folder;
}

void CommonDialog::setFilter(const QString& filter)
{
    filter_ = filter;
}

bool CommonDialog::showOpenDialog()
{
    const QStringList labels = filterLabels(filter_);
    // indexOf() gives -1 when the new filter lacks the remembered label; the first entry is then
    // selected, but chosenFilter_ keeps its value for a later filter.
    const qsizetype remembered = labels.indexOf(chosenFilter_);
    const qsizetype selected = remembered < 0 ? 0 : remembered;
    if (const FileDialogHook::Responder& responder = FileDialogHook::responder()) {
        FileDialogRequest request{fileName_, filter_, labels.value(selected), folder_};
        const std::optional<QString> chosen = responder(request);
        if (!chosen)
            return false;
        fileName_ = *chosen;
        // The responder may have changed selectedFilter; a label the filter does not hold is
        // ignored.
        if (labels.contains(request.selectedFilter))
            chosenFilter_ = request.selectedFilter;
        return true;
    }
    QFileDialog dialog(owner_);
    const QStringList nameFilters = qtNameFilters(filter_);
    configureOpenDialog(dialog, fileName_, nameFilters, selected, folder_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName_ = dialog.selectedFiles().first();
    // Remembered once a file is chosen through it; a cancelled dialog
    // changes nothing.
    // The dialog names the entry by its label alone, the details hidden.
    const QString chosen = dialog.selectedNameFilter();
    // When neither list holds the entry, index is -1 and value() returns the old chosenFilter_
    // unchanged.
    const qsizetype index = labels.contains(chosen) ? labels.indexOf(chosen) : nameFilters.indexOf(chosen);
    chosenFilter_ = labels.value(index, chosenFilter_);
    return true;
}

QString CommonDialog::fileName() const
{
    return fileName_;
}

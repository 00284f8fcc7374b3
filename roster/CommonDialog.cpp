/*
 * Lets the user pick an existing file, starting from a held name and a filter string.
 * showOpenDialog passes both to the responder if one is installed; otherwise it builds a Qt dialog
 * from them. Only an accepted choice overwrites the held name, which fileName then returns.
 */
#include "roster/CommonDialog.h"

#include <QFileDialog>

namespace {

// Built on first use, so setting a hook does not depend on the order in which globals are
// initialised; the whole process shares one responder.
FileDialogHook::Responder& responder()
{
    static FileDialogHook::Responder r;
    return r;
}

} // namespace

void FileDialogHook::setResponder(Responder r)
{
    responder() = std::move(r);
}

void FileDialogHook::clear()
{
    responder() = nullptr;
}

QStringList qtNameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Labels sit at even positions, each followed by its patterns: "Text|*.txt;*.csv" gives "Text
    // (*.txt *.csv)". A label without patterns gets "*", and a pair with both halves empty, as
    // after a trailing bar, is skipped.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString label = parts[i];
        QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        if (label.isEmpty() && patterns.isEmpty())
            continue;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (patterns.isEmpty())
            patterns = QStringLiteral("*");
        result << label + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

void configureOpenDialog(QFileDialog& dialog, const QString& fileName, const QStringList& nameFilters)
{
    // Qt's own dialog, the same on every desktop, so that the filter shows
    // its label exactly as given.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters);
    if (!nameFilters.isEmpty())
        dialog.selectNameFilter(nameFilters.first());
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

void CommonDialog::setFilter(const QString& filter)
{
    filter_ = filter;
}

bool CommonDialog::showOpenDialog()
{
    // A responder answers instead of a window; an empty optional counts as a cancel and leaves the
    // held name alone.
    if (responder()) {
        const std::optional<QString> chosen = responder()(FileDialogRequest{fileName_, filter_});
        if (!chosen)
            return false;
        fileName_ = *chosen;
        return true;
    }
    QFileDialog dialog(owner_);
    configureOpenDialog(dialog, fileName_, qtNameFilters(filter_));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName_ = dialog.selectedFiles().first();
    return true;
}

QString CommonDialog::fileName() const
{
    return fileName_;
}

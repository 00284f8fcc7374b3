#pragma once

#include "ui/FileOpenDialog.h"
#include "ui/TestHook.h"

#include <QStringList>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

// The file-open dialog of the main window (通用对话框1) over Qt's own file
// dialog: open mode, the system's default title, the initial folder given,
// no default extension, existing files only. Qt's dialog has no read-only box
// to hide. It remembers, for as long as it lives, the filter entry the user
// chose last, and selects it again when the next filter offers it; nothing
// of this is written anywhere.
class CommonDialog : public FileOpenDialog {
public:
    // The owner is the window the dialog is modal over; it may be null.
    explicit CommonDialog(QWidget* owner = nullptr);

    void setFileName(const QString& fileName) override;
    void setInitialFolder(const QString& folder) override;
    void setFilter(const QString& filter) override;
    bool showOpenDialog() override;
    QString fileName() const override;

private:
    QWidget* owner_;
    QString fileName_;
    QString folder_;
    QString filter_;
    // The label of the entry chosen last.
    QString chosenFilter_;
};

// Qt's name filters for label and pattern pairs like "Excel文件(*.xls)|*.xls":
// each becomes "label (patterns)", patterns separated by blanks instead of
// ";". A label without a pattern matches every file.
QStringList qtNameFilters(const QString& filter);

// The labels of the entries of such a filter, in order.
QStringList filterLabels(const QString& filter);

// Sets a Qt file dialog up as the component's open dialog, in the folder
// given (where not empty); the name filter at index selected (the first
// where index is out of range), and only labels shown.
void configureOpenDialog(QFileDialog& dialog, const QString& fileName, const QStringList& nameFilters,
                         qsizetype selected = 0, const QString& folder = QString());

// What a dialog was asked to show, for tests: selectedFilter is the label
// of the entry selected as it opens. A responder may set it to the label
// the user chose.
struct FileDialogRequest {
    QString fileName;
    QString filter;
    QString selectedFilter;
    QString folder;
};

// Lets tests answer the dialog without showing it: while a responder is set,
// it answers every dialog with the chosen path, or nothing for a cancel.
using FileDialogHook = TestHook<struct FileDialogTag, std::function<std::optional<QString>(FileDialogRequest&)>>;

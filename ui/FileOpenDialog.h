#pragma once

#include <QString>

// The file-open dialog component (通用对话框): an open dialog that accepts
// only an existing file in an existing folder.
class FileOpenDialog {
public:
    virtual ~FileOpenDialog() = default;

    // The name proposed when the dialog opens; empty proposes none.
    virtual void setFileName(const QString& fileName) = 0;
    // The folder it opens in; empty leaves it to the dialog.
    virtual void setInitialFolder(const QString& folder) = 0;
    // Label and pattern pairs, every part separated from the next by "|",
    // as in "Excel文件(*.xls)|*.xls". The entry the user chose last time
    // is selected when it is offered again, else the first.
    virtual void setFilter(const QString& filter) = 0;
    // Shows the modal dialog: true when the user confirmed a file.
    virtual bool showOpenDialog() = 0;
    // After a confirmed dialog, the full path of the chosen file.
    virtual QString fileName() const = 0;
};

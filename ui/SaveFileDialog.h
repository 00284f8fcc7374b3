#pragma once

#include "ui/TestHook.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The file-save dialog over Qt's own file dialog: save mode, the proposed
// name (with its folder) filled in, the name filters given (the first one
// selected), and a question before an existing file is replaced. The
// suffix of the selected filter is added to a name typed without one.
struct SaveFileChoice {
    QString fileName;   // full path
    QString nameFilter; // the filter selected when the user confirmed
};

// Null when the user cancelled.
std::optional<SaveFileChoice> askSaveFileName(QWidget* owner, const QString& proposedPath,
                                              const QStringList& nameFilters);

// What a save dialog was asked to show, for tests. A responder may set
// selectedFilter to the filter the user chose.
struct SaveDialogRequest {
    QString proposedPath;
    QStringList nameFilters;
    QString selectedFilter;
};

// Lets tests answer the save dialog without showing it: while a responder
// is set, it answers every save dialog with the chosen path, or nothing
// for a cancel.
using SaveDialogHook = TestHook<struct SaveDialogTag, std::function<std::optional<QString>(SaveDialogRequest&)>>;

// The suffix a filter such as "CSV 文件 (*.csv)" names, without the dot;
// empty when it names none.
QString filterSuffix(const QString& nameFilter);

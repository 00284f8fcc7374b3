#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What a save dialog was asked to show, for tests.
struct SaveDialogRequest {
    QString proposedPath; // folder and file name proposed as it opens
    QString filter;       // Qt's name filter, as "PDF 文件 (*.pdf)"
};

// Asks for the name of a file to write, in Qt's own save dialog, modal over
// the owner: the proposed folder and name preselected, the filter's suffix
// added to a name typed without it, and the dialog's own question before an
// existing file is chosen to be replaced. The full path, or nothing when the
// user cancelled.
std::optional<QString> askFileNameToSave(QWidget* owner, const SaveDialogRequest& request, const QString& suffix);

// Lets tests answer the dialog without showing it: while a responder is set,
// it answers every save dialog with the chosen path (the dialog's question
// about replacing a file counts as answered yes), or nothing for a cancel.
namespace SaveDialogHook {
using Responder = std::function<std::optional<QString>(const SaveDialogRequest&)>;
void setResponder(Responder responder);
void clear();
} // namespace SaveDialogHook

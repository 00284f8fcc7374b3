#pragma once

#include "ui/TestHook.h"

#include <QList>
#include <QString>

#include <functional>

// Button sets of a message box; the first button is the default.
enum MessageButtons { kButtonsOk = 0, kButtonsYesNoCancel = 3, kButtonsYesNo = 4 };
// What a box answers.
enum MessageResult { kResultOk = 0, kResultCancel = 1, kResultAbort = 2, kResultRetry = 3,
                     kResultIgnore = 4, kResultYes = 5, kResultNo = 6 };

inline const QString kDefaultCaption = QStringLiteral("信息：");

// The one way to show a message or ask a question: a box without an icon
// and without an owner, modal to the whole program. Returns the answer.
int messageBox(const QString& text, int buttons = kButtonsOk, const QString& caption = QString());

// Lets tests answer boxes without showing them: while a responder is set,
// every box is recorded and answered by it instead of the user.
struct ShownMessage {
    QString text;
    int buttons = kButtonsOk;
    QString caption;
    friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

using MessageBoxHook = TestHook<struct MessageBoxTag, std::function<int(const ShownMessage&)>>;

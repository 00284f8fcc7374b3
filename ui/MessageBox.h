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

// A box like the one above with an unticked check box under its text. It
// leaves the program's other windows open to the window manager's close, so
// that the user can end the program while it shows; they take no other
// input meanwhile.
struct CheckBoxAnswer {
    int result = kResultOk;
    bool ticked = false;
    // The program's last other window closed while the box showed.
    bool programEnding = false;
};
CheckBoxAnswer messageBoxWithCheckBox(const QString& text, const QString& checkBox, int buttons = kButtonsOk,
                                      const QString& caption = QString());

// Lets tests answer boxes without showing them: while a responder is set,
// every box is recorded and answered by it instead of the user.
struct ShownMessage {
    QString text;
    int buttons = kButtonsOk;
    QString caption;
    // The text of the box's check box; empty when it has none.
    QString checkBox = QString();
    friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

// Or'd into a responder's answer to a box with a check box: the user ticked it.
inline constexpr int kCheckBoxTicked = 0x100;

using MessageBoxHook = TestHook<struct MessageBoxTag, std::function<int(const ShownMessage&)>>;

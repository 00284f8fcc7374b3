#include "ui/MessageBox.h"

#include "ui/InputGuard.h"
#include "ui/TitleBarRoom.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

struct Choice {
    QAbstractButton* button;
    int result;
};

// Gives the box its caption, text and buttons; the buttons with the
// answers they stand for.
QList<Choice> prepareBox(QMessageBox& box, const ShownMessage& message)
{
    box.setWindowTitle(message.caption);
    box.setText(message.text);
    box.setIcon(QMessageBox::NoIcon);

    QList<Choice> choices;
    auto add = [&](const QString& label, QMessageBox::ButtonRole role, int result) {
        QPushButton* b = box.addButton(label, role);
        choices.append({b, result});
        return b;
    };
    switch (message.buttons) {
    case kButtonsYesNoCancel: {
        box.setDefaultButton(add(QStringLiteral("是(&Y)"), QMessageBox::YesRole, kResultYes));
        add(QStringLiteral("否(&N)"), QMessageBox::NoRole, kResultNo);
        box.setEscapeButton(add(QStringLiteral("取消"), QMessageBox::RejectRole, kResultCancel));
        break;
    }
    case kButtonsYesNo:
        box.setDefaultButton(add(QStringLiteral("是(&Y)"), QMessageBox::YesRole, kResultYes));
        add(QStringLiteral("否(&N)"), QMessageBox::NoRole, kResultNo);
        break;
    default:
        box.setDefaultButton(add(QStringLiteral("确定"), QMessageBox::AcceptRole, kResultOk));
        break;
    }
    return choices;
}

int answerOf(const QMessageBox& box, const QList<Choice>& choices, int buttons)
{
    for (const Choice& c : choices)
        if (box.clickedButton() == c.button)
            return c.result;
    // Closed without a button: a box with Cancel answers Cancel.
    return buttons == kButtonsYesNoCancel ? kResultCancel : kResultOk;
}

// Wide enough for the window manager to show the whole caption: a box
// sizes itself to its text and buttons, which may be narrower. The text's
// label, which the box lays out, takes what is missing.
void keepCaptionReadable(QMessageBox& box)
{
    for (QLabel* label : box.findChildren<QLabel*>())
        if (label->text() == box.text()) {
            keepCaptionReadable(box, label);
            return;
        }
}

ShownMessage shownMessage(const QString& text, int buttons, const QString& caption, const QString& checkBox)
{
    return {text, buttons, caption.isEmpty() ? kDefaultCaption : caption, checkBox};
}

} // namespace

int messageBox(const QString& text, int buttons, const QString& caption)
{
    const ShownMessage message = shownMessage(text, buttons, caption, QString());
    if (const MessageBoxHook::Responder& responder = MessageBoxHook::responder())
        return responder(message);

    QMessageBox box;
    const QList<Choice> choices = prepareBox(box, message);
    keepCaptionReadable(box);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return answerOf(box, choices, buttons);
}

CheckBoxAnswer messageBoxWithCheckBox(const QString& text, const QString& checkBox, int buttons,
                                      const QString& caption)
{
    const ShownMessage message = shownMessage(text, buttons, caption, checkBox);
    CheckBoxAnswer answer;
    // Closing the program's last window ends the program even while the box
    // shows: the box itself does not keep it going.
    const QMetaObject::Connection ending =
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [&answer] { answer.programEnding = true; });

    if (const MessageBoxHook::Responder& responder = MessageBoxHook::responder()) {
        const int scripted = responder(message);
        answer.result = scripted & ~kCheckBoxTicked;
        answer.ticked = (scripted & kCheckBoxTicked) != 0;
        QObject::disconnect(ending);
        return answer;
    }

    QMessageBox box;
    const QList<Choice> choices = prepareBox(box, message);
    box.setCheckBox(new QCheckBox(checkBox));
    keepCaptionReadable(box);
    box.setAttribute(Qt::WA_QuitOnClose, false);
    // Not modal: a modal box would hold back the window manager's close of
    // the main window. The guard keeps every other input away instead.
    box.setWindowModality(Qt::NonModal);
    const InputGuard guard(&box);
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &loop, &QEventLoop::quit);
    box.show();
    box.raise();
    box.activateWindow();
    // Returns at once, the box still showing, when the program is already
    // ending.
    loop.exec();
    QObject::disconnect(ending);
    if (box.isVisible()) {
        answer.programEnding = true;
        box.hide();
    }
    answer.result = answerOf(box, choices, buttons);
    answer.ticked = box.checkBox()->isChecked();
    return answer;
}

#include "ui/MessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

int messageBox(const QString& text, int buttons, const QString& caption)
{
    const ShownMessage message{text, buttons, caption.isEmpty() ? kDefaultCaption : caption};
    if (const MessageBoxHook::Responder& responder = MessageBoxHook::responder())
        return responder(message);

    QMessageBox box;
    box.setWindowTitle(message.caption);
    box.setText(text);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowModality(Qt::ApplicationModal);

    struct Choice {
        QAbstractButton* button;
        int result;
    };
    QList<Choice> choices;
    auto add = [&](const QString& label, QMessageBox::ButtonRole role, int result) {
        QPushButton* b = box.addButton(label, role);
        choices.append({b, result});
        return b;
    };
    switch (buttons) {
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
    box.exec();
    for (const Choice& c : choices)
        if (box.clickedButton() == c.button)
            return c.result;
    // Closed without a button: a box with Cancel answers Cancel.
    return buttons == kButtonsYesNoCancel ? kResultCancel : kResultOk;
}

/*
 * Asks the user to pick one option in a dialog built on the stack for each call. A test responder,
 * when set, answers before any widget is made. Otherwise each option becomes a radio button whose
 * group id is its index, and that id is the result once the dialog is accepted; rejecting it gives
 * nullopt.
 */
#include "ui/ChoiceDialog.h"

#include <QButtonGroup>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The detail of an option stands under its label, indented.
constexpr int kDetailIndent = 24;

QPushButton* button(QDialog& dialog, const char* name, const QString& text)
{
    // The dialog owns the button as its parent, so the returned pointer needs no delete and is
    // valid only while the dialog lives.
    auto* b = new QPushButton(text, &dialog);
    b->setObjectName(QString::fromUtf8(name));
    // No button of the program's windows is pressed by Enter.
    b->setAutoDefault(false);
    return b;
}

} // namespace

std::optional<qsizetype> askChoice(const ChoiceQuestion& question)
{
    if (const ChoiceDialogHook::Responder& responder = ChoiceDialogHook::responder())
        return responder(question);

    QDialog dialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setObjectName(question.objectName);
    dialog.setWindowTitle(question.caption);
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* text = new QLabel(question.text, &dialog);
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);

    QButtonGroup group;
    for (qsizetype i = 0; i < question.options.size(); ++i) {
        const ChoiceOption& option = question.options[i];
        auto* radio = new QRadioButton(option.label, &dialog);
        // Object names count from 1 while the result counts from 0: choosing 单选框_3 returns 2.
        radio->setObjectName(QStringLiteral("单选框_%1").arg(i + 1));
        radio->setChecked(i == 0);
        // A screen reader says the detail with the option, not as some text
        // beside it.
        radio->setAccessibleDescription(option.detail);
        // The id is given explicitly because addButton() without one hands out negative ids, which
        // the test on checkedId() below would take for no choice.
        group.addButton(radio, int(i));
        layout->addWidget(radio);
        auto* detail = new QLabel(option.detail, &dialog);
        detail->setObjectName(QStringLiteral("标签_%1").arg(i + 1));
        // Names are shown as they are, never read as markup.
        detail->setTextFormat(Qt::PlainText);
        detail->setContentsMargins(kDetailIndent, 0, 0, 0);
        layout->addWidget(detail);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = button(dialog, "按钮_确定", QStringLiteral("确定"));
    QPushButton* cancel = button(dialog, "按钮_取消", QStringLiteral("取消"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    // checkedId() is -1 when no button is checked, as with an empty option list: even 确定 then
    // gives nullopt.
    if (dialog.exec() != QDialog::Accepted || group.checkedId() < 0)
        return std::nullopt;
    return qsizetype(group.checkedId());
}

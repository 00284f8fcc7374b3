/*
 * Builds a fixed-size form for one person and passes what the user does in it to entry_, which
 * reads the fields and clears or closes the form through the AddPersonView overrides below.
 * Handlers run through handle(), so a close they request takes place only once they have returned.
 * runAddPersonDialog() shows the form, blocks until it closes, then takes the outcome from the
 * entry.
 */
#include "roster/AddPersonDialog.h"

#include "roster/RosterTable.h"
#include "ui/GuiFont.h"
#include "ui/LabelBuddy.h"
#include "ui/Placement.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace {

const QString kCaption = QStringLiteral("添加");

QComboBox* dropDownList(QWidget* parent, const char* name, const QStringList& items, int selected, int x, int y,
                        int w, int h)
{
    auto* box = placed(new QComboBox(parent), name, x, y, w, h);
    box->setEditable(false);
    box->addItems(items);
    // Only after addItems(): an empty box would ignore the index.
    box->setCurrentIndex(selected);
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    QPushButton* b = plainButton(parent, name, text, x, y, 80, 32);
    // Set on the button itself, or it would inherit the dialog's largeGuiFont().
    b->setFont(defaultGuiFont());
    return b;
}

} // namespace

AddPersonDialog::AddPersonDialog(RecordSet& mainSet, const RosterFileCheck& fileCheck, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , entry_(*this, mainSet, fileCheck)
{
    setObjectName(QStringLiteral("AddPersonDialog"));
    setWindowTitle(kCaption);
    setFixedSize(kClientSize);
    setSizeGripEnabled(false);
    setFont(largeGuiFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    buildControls();
    // Last, because the view functions the entry may call use the control pointers, which are
    // unset until buildControls() has run.
    entry_.onAddDialogCreated();
}

void AddPersonDialog::buildControls()
{
    标签1 = placed(new QLabel(QStringLiteral("姓  名："), this), "标签1", 26, 12, 46, 24);
    编辑框_姓名 = placed(new QLineEdit(this), "编辑框_姓名", 86, 7, 116, 32);
    // QLineEdit would otherwise cut a name off at 32767 characters.
    编辑框_姓名->setMaxLength(std::numeric_limits<int>::max());
    标签2 = placed(new QLabel(QStringLiteral("职  务："), this), "标签2", 26, 54, 46, 24);
    组合框_职务 = dropDownList(this, "组合框_职务", {kLeaderPost, kStaffPost}, 1, 86, 56, 114, 22);
    标签3 = placed(new QLabel(QStringLiteral("性  别："), this), "标签3", 26, 97, 46, 24);
    组合框_性别 = dropDownList(this, "组合框_性别", {kMan, kWoman}, 0, 86, 98, 56, 20);
    按钮_保存并新增 = button(this, "按钮_保存并新增", QStringLiteral("保存并新增"), 24, 144);
    按钮_确定 = button(this, "按钮_确定", QStringLiteral("确定"), 112, 144);
    按钮_取消 = button(this, "按钮_取消", QStringLiteral("取消"), 200, 144);

    tieLabelToControl(标签1, 编辑框_姓名);
    tieLabelToControl(标签2, 组合框_职务);
    tieLabelToControl(标签3, 组合框_性别);

    // textChanged also fires when the program clears the field, so clearNameAndFocus() called from
    // a handler can run handle() a second time inside the first. activated fires for the user's
    // choices alone.
    connect(编辑框_姓名, &QLineEdit::textChanged, this, [this] { handle(&AddPersonEntry::onNameChanged); });
    connect(组合框_职务, &QComboBox::activated, this, [this] { handle(&AddPersonEntry::onPostSelected); });
    connect(组合框_性别, &QComboBox::activated, this, [this] { handle(&AddPersonEntry::onGenderSelected); });
    connect(按钮_保存并新增, &QPushButton::clicked, this, [this] { handle(&AddPersonEntry::onSaveAndNewClicked); });
    connect(按钮_确定, &QPushButton::clicked, this, [this] { handle(&AddPersonEntry::onOkClicked); });
    connect(按钮_取消, &QPushButton::clicked, this, [this] { handle(&AddPersonEntry::onCancelClicked); });
}

void AddPersonDialog::handle(void (AddPersonEntry::*handler)())
{
    (entry_.*handler)();
    // The flag is never reset; isVisible() keeps a dialog that is already closed, by a nested call
    // or by the user, from being accepted again.
    if (closeRequested_ && isVisible())
        accept();
}

void AddPersonDialog::centreOnScreen()
{
    ::centreOnScreen(this, kOuterSize, parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen());
}

QString AddPersonDialog::nameText() const
{
    return 编辑框_姓名->text();
}

QString AddPersonDialog::postText() const
{
    return 组合框_职务->currentText();
}

QString AddPersonDialog::genderText() const
{
    return 组合框_性别->currentText();
}

void AddPersonDialog::clearNameAndFocus()
{
    编辑框_姓名->clear();
    编辑框_姓名->setFocus();
}

void AddPersonDialog::requestClose()
{
    closeRequested_ = true;
}

AddPersonOutcome runAddPersonDialog(QWidget* owner, RecordSet& mainSet, const RosterFileCheck& fileCheck)
{
    AddPersonDialog dialog(mainSet, fileCheck, owner);
    // Set before exec(), which would otherwise block every window of the application, not just the
    // owner's.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.centreOnScreen();
    dialog.exec();
    // exec()'s own result is ignored: handle() accepts on any requested close, whether or not a
    // person was saved.
    return {dialog.personAdded(), dialog.storedAnyone()};
}

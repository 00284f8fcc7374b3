#pragma once

#include "roster/AddPersonEntry.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordSet;
class RosterFileCheck;

// The "添加" dialog: one person at a time, a name, a post and a gender,
// each appended to the roster through the main record set. Fixed size,
// centred on the screen, no default button; Esc and the close button close
// it at once, without a question.
class AddPersonDialog : public QDialog, private AddPersonView {
    Q_OBJECT

public:
    // Outer size on a desktop whose frame is like the one the dialog was
    // drawn for; the client area below holds every control.
    static constexpr QSize kOuterSize{292, 215};
    static constexpr QSize kClientSize{286, 189};

    AddPersonDialog(RecordSet& mainSet, const RosterFileCheck& fileCheck, QWidget* owner);

    // Moves the dialog to the centre of its screen; showing it is up to
    // the caller.
    void centreOnScreen();

    bool contentChanged() const { return entry_.contentChanged(); }
    bool personAdded() const { return entry_.personAdded(); }
    bool storedAnyone() const { return entry_.storedAnyone(); }

    QLabel* 标签1;
    QLineEdit* 编辑框_姓名;
    QLabel* 标签2;
    QComboBox* 组合框_职务;
    QLabel* 标签3;
    QComboBox* 组合框_性别;
    QPushButton* 按钮_保存并新增;
    QPushButton* 按钮_确定;
    QPushButton* 按钮_取消;

private:
    void buildControls();
    // Runs one handler of the entry; a close it asked for happens after it.
    void handle(void (AddPersonEntry::*handler)());

    QString nameText() const override;
    QString postText() const override;
    QString genderText() const override;
    void clearNameAndFocus() override;
    void requestClose() override;

    AddPersonEntry entry_;
    bool closeRequested_ = false;
};

// What one opening of the dialog left behind.
struct AddPersonOutcome {
    // The dialog's own result: the outcome of its latest save.
    bool personAdded = false;
    // Whether any save of this opening stored a person.
    bool storedAnyone = false;
};

// Opens the dialog modally over its owner and returns once it has closed.
AddPersonOutcome runAddPersonDialog(QWidget* owner, RecordSet& mainSet, const RosterFileCheck& fileCheck);

#pragma once

#include <QString>

class RecordSet;
class RosterFileCheck;

inline const QString kEmptyNameMessage = QStringLiteral("请输入值班人员姓名！");
inline const QString kAddFailedMessage = QStringLiteral("添加值班人员失败！");
inline const QString kSaveQuestion = QStringLiteral("内容已经变动，是否保存？");
inline const QString kSaveQuestionCaption = QStringLiteral("保存确认");

// What the entry needs of the window it lives in.
class AddPersonView {
public:
    virtual ~AddPersonView() = default;
    virtual QString nameText() const = 0;
    // Texts of the selected list items; empty where nothing is selected.
    virtual QString postText() const = 0;
    virtual QString genderText() const = 0;
    virtual void clearNameAndFocus() = 0;
    // Asks the window to close once the running handler has returned.
    virtual void requestClose() = 0;
};

// The decisions of the add-person dialog, one handler per event. Two flags
// carry its state: contentChanged, whether the entry changed since the
// dialog opened or the last person was stored, and personAdded, the outcome
// of the latest save. storedAnyone remembers that some save of this opening
// succeeded, even when a later one failed, so that the caller can show the
// people who really went into the roster. Each save is a step of its own:
// it waits for another program's lock as long as an action does, however
// long an earlier save of the opening waited, and it checks that the roster
// file is still at its path before and after it stores the person.
class AddPersonEntry {
public:
    AddPersonEntry(AddPersonView& view, RecordSet& mainSet, const RosterFileCheck& fileCheck);

    void onAddDialogCreated();
    void onNameChanged();
    void onPostSelected();
    void onGenderSelected();
    void onOkClicked();
    void onSaveAndNewClicked();
    void onCancelClicked();

    bool contentChanged() const { return contentChanged_; }
    bool personAdded() const { return personAdded_; }
    bool storedAnyone() const { return storedAnyone_; }

private:
    void saveNewPerson();
    // Shows the empty-name message when the name is empty; true then.
    bool refuseEmptyName() const;

    AddPersonView& view_;
    RecordSet& mainSet_;
    const RosterFileCheck& fileCheck_;
    bool contentChanged_ = false;
    bool personAdded_ = false;
    bool storedAnyone_ = false;
};

#include "roster/AddPersonEntry.h"

#include "roster/ActionLockBudget.h"
#include "roster/AppendPerson.h"
#include "roster/RosterFileCheck.h"
#include "roster/RosterTable.h"
#include "ui/MessageBox.h"

AddPersonEntry::AddPersonEntry(AddPersonView& view, RecordSet& mainSet, const RosterFileCheck& fileCheck)
    : view_(view)
    , mainSet_(mainSet)
    , fileCheck_(fileCheck)
{
}

void AddPersonEntry::onAddDialogCreated()
{
    contentChanged_ = false;
    personAdded_ = false;
    storedAnyone_ = false;
}

void AddPersonEntry::onNameChanged()
{
    contentChanged_ = true;
}

void AddPersonEntry::onPostSelected()
{
    contentChanged_ = true;
}

void AddPersonEntry::onGenderSelected()
{
    contentChanged_ = true;
}

// Only the empty text is an empty name: a name of spaces is stored as typed.
bool AddPersonEntry::refuseEmptyName() const
{
    if (!view_.nameText().isEmpty())
        return false;
    messageBox(kEmptyNameMessage);
    return true;
}

void AddPersonEntry::saveNewPerson()
{
    const ActionLockBudget pressBudget{ActionLockBudget::Afresh()};
    const Person person{view_.nameText(), view_.postText(), view_.genderText()};
    personAdded_ = false;
    // The dialog may have stayed open while the file went.
    if (!fileCheck_.beforeWriting())
        return;
    if (!appendPerson(mainSet_, person)) {
        messageBox(kAddFailedMessage);
        return;
    }
    // Stored in the file the list shows, wherever that file is now; added
    // only while it is still at its path.
    storedAnyone_ = true;
    personAdded_ = fileCheck_.afterWriting();
}

void AddPersonEntry::onOkClicked()
{
    if (contentChanged_) {
        if (refuseEmptyName())
            return;
        saveNewPerson();
    }
    contentChanged_ = false;
    // Closes even after a failed save: the user has read the message.
    view_.requestClose();
}

void AddPersonEntry::onSaveAndNewClicked()
{
    if (contentChanged_) {
        if (refuseEmptyName())
            return;
        saveNewPerson();
        if (!personAdded_)
            return; // the entry stays as it was, to be tried again
        // Clearing the name counts as a change; the flag is cleared below.
        view_.clearNameAndFocus();
    }
    contentChanged_ = false;
}

void AddPersonEntry::onCancelClicked()
{
    if (contentChanged_) {
        const int answer = messageBox(kSaveQuestion, kButtonsYesNoCancel, kSaveQuestionCaption);
        if (answer == kResultCancel)
            return;
        if (answer == kResultYes) {
            onOkClicked();
            // With an empty name no save happened and the dialog stays, unless
            // an earlier save of this opening left personAdded true. After a
            // failed save onOkClicked has already asked for the close.
            if (!personAdded_)
                return;
        }
    }
    view_.requestClose();
}

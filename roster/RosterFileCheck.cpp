/*
 * Asks the store for its file's fate on both sides of a write. A mismatch beforehand undoes the
 * pending change and stops the action, while one found afterwards can only be reported.
 */
#include "roster/RosterFileCheck.h"

#include "roster/RosterFileNotice.h"
#include "roster/RosterStore.h"
#include "ui/MessageBox.h"

#include <QDir>

RosterFileCheck::RosterFileCheck(const RosterStore& store, std::function<void()> openAnew)
    : store_(store)
    , openAnew_(std::move(openAnew))
{
}

bool RosterFileCheck::beforeWriting(const std::function<void()>& takeBack) const
{
    const RosterFileFate fate = store_.fileFate();
    if (fate == RosterFileFate::Same)
        return true;
    // Undone first: the user may have another file opened in its place.
    if (takeBack)
        takeBack();
    // openAnew_ may be empty. Even after it has run the result is false, because the caller's
    // change was taken back above.
    if (tellRosterFileFate(fate, store_.fileName()) && openAnew_)
        openAnew_();
    return false;
}

bool RosterFileCheck::afterWriting() const
{
    if (store_.fileFate() == RosterFileFate::Same)
        return true;
    messageBox(kRosterFileChangesLostMessage.arg(QDir::toNativeSeparators(store_.fileName())));
    return false;
}

/*
 * Maps a file fate to silence, a message or a yes/no question; the path is shown with the
 * platform's separators, and every answer but Yes counts as no.
 */
#include "roster/RosterFileNotice.h"

#include "ui/MessageBox.h"

#include <QDir>

bool tellRosterFileFate(RosterFileFate fate, const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (fate) {
    case RosterFileFate::Same:
        return false;
    case RosterFileFate::Gone:
        messageBox(kRosterFileGoneMessage.arg(shown));
        return false;
    case RosterFileFate::Replaced:
        return messageBox(kRosterFileReplacedQuestion.arg(shown), kButtonsYesNo, kRosterFileReplacedCaption)
               == kResultYes;
    }
    return false;
}

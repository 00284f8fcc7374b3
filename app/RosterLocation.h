#pragma once

#include <QString>

// Where the program's roster file lies. Beside the program when its folder
// holds a roster file, or is a folder the user may write to that is none of
// the system's (`make run`, a portable copy, a ~/.local install); there the
// program never makes a roster file of its own, as it always has. Otherwise,
// as for a program installed from its package under /usr, in the user's data
// folder, where the first start prepares an empty roster for that user.
struct RosterLocation {
    QString path;
    // In the user's data folder: an empty roster is prepared when none is
    // there yet (never over a file that is there, whatever it holds).
    bool prepareWhenMissing = false;
};

inline const QString kRosterFileName = QStringLiteral("值班人员.db");
// The program's folder in the user's data folder.
inline const QString kRosterDataFolder = QStringLiteral("duty-roster");

// The location for a program in programDir, with dataHome as the user's data
// folder ($XDG_DATA_HOME). A roster beside the program is named relative to
// the working directory, which the start makes the program's folder.
RosterLocation rosterLocation(const QString& programDir, const QString& dataHome);

// $XDG_DATA_HOME, or ~/.local/share where it is unset, empty or relative.
QString userDataHome();

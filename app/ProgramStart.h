#pragma once

#include <QString>

#include <memory>

class EarlyRosterOpen;
class MainWindow;

// The start of the program, step by step: termination signals are caught
// and the session bus is checked; the process stops writing core dumps,
// hears its children's ends (SIGCHLD as by default), termination signals
// end it as closing its window does, and the working directory becomes
// the program's folder; then the roster file starts opening on a thread of
// its own while the program's icon and Qt's Chinese are set up and the
// main window is built hidden, prepared and shown centred.
namespace ProgramStart {

// Before QApplication: from here until the window shows, a termination
// signal ends the start at once (see TerminationSignals::setStarting), and
// a session bus that does not answer within SessionBusCheck's bounds, or
// answers too slowly, is treated as no bus at all, so that neither Qt's
// accessibility bridge nor the password look-up waits on it. False where a
// signal came during the check: the program ends, with code 0.
bool beginStart();

void prepareProcess();

// The roster file starts opening on a thread of its own, with the password
// from the desktop's secret store; a missing file is prepared first where
// asked (see RosterLocation).
std::unique_ptr<EarlyRosterOpen> startRosterOpen(const QString& fileName, bool prepareWhenMissing = false);

// The prepared, shown main window; nullptr when the roster file could not
// be opened (the user has been told, and the program ends with code 0).
// Either way the start is over.
std::unique_ptr<MainWindow> openMainWindow();

}

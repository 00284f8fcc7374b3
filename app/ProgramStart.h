#pragma once

#include <QString>

#include <memory>

class EarlyRosterOpen;
class MainWindow;

// The start of the program, step by step: the process stops writing core
// dumps, termination signals end it as closing its window does, and the
// working directory becomes the program's folder; then the
// roster file starts opening on a thread of its own while the program's
// icon and Qt's Chinese are set up and the main window is built hidden,
// prepared and shown centred.
namespace ProgramStart {

// Before QApplication: a session bus that takes connections and does not
// answer within SessionBusCheck::kBoundMs is treated as no bus at all, so
// that neither Qt's accessibility bridge nor the password look-up waits on
// it without end.
void boundSessionBus();

void prepareProcess();

// The roster file starts opening on a thread of its own, with the password
// from the desktop's secret store; a missing file is prepared first where
// asked (see RosterLocation).
std::unique_ptr<EarlyRosterOpen> startRosterOpen(const QString& fileName, bool prepareWhenMissing = false);

// The prepared, shown main window; nullptr when the roster file could not
// be opened (the user has been told, and the program ends with code 0).
std::unique_ptr<MainWindow> openMainWindow();

}

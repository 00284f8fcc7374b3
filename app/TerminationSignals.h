#pragma once

// SIGTERM (a task manager, `kill`, the end of the session), SIGINT and
// SIGHUP end the program as closing its window does: every event loop
// ends, the program returns from its main loop with code 0, and what ends
// with the program (an office it started) ends with it. A second signal
// while the first is being handled ends the program at once. A SIGHUP
// ignored when the program starts (nohup) stays ignored.
namespace TerminationSignals {

// Catches the signals from here on, before the application object exists
// too; one caught before endProgramOnTermination() waits for it there.
void catchSignals();

// Readable once a signal has come (and until the event loop takes it), for
// a wait before the event loop runs; -1 before catchSignals().
int arrivedFd();
bool arrived();

// Call once, after the application object exists (catches the signals
// where catchSignals() did not yet).
void endProgramOnTermination();

// While the start runs, a signal that the event loop has not taken within
// kTakeWithinMs ends the process at once, with code 0: the start may be held
// in a wait it cannot leave for a while (a blocking call of Qt's own on the
// session bus), and nothing it started yet needs ending.
inline constexpr int kTakeWithinMs = 300;
void setStarting(bool starting);

}

#pragma once

// SIGTERM (a task manager, `kill`, the end of the session), SIGINT and
// SIGHUP end the program as closing its window does: every event loop
// ends, the program returns from its main loop with code 0, and what ends
// with the program (an office it started) ends with it. A second signal
// while the first is being handled ends the program at once.
namespace TerminationSignals {

// Call once, after the application object exists.
void endProgramOnTermination();

}

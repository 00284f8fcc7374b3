#pragma once

// The process holds the roster file's password for a moment at start-up:
// like a password manager it writes no core dump and cannot be read by
// other processes of the user (ptrace, /proc/PID/mem).
namespace ProcessHardening {
void forbidCoreDumps();
}

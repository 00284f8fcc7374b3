#pragma once

#include <QByteArray>

// The session bus checked before anything of Qt's or the password look-up's
// reaches it: libdbus waits on a bus without a bound of its own (Qt's
// accessibility bridge from the first widget, the look-up's registration),
// so a bus that accepts a connection and never answers would hang the start.
// The check connects itself, with a plain socket, and makes the two
// exchanges every client makes first (the EXTERNAL authentication, then
// Hello), all within one bound. A bus that does not answer within it is
// treated as no bus at all: the process's DBUS_SESSION_BUS_ADDRESS is made to
// point nowhere, so every later connection fails at once, and the default
// password applies as where there is no secret store.
namespace SessionBusCheck {

// Connection, authentication and Hello together.
constexpr int kBoundMs = 3000;

enum class Verdict {
    Answers,     // it answered the authentication (and Hello, once authenticated)
    Silent,      // it took the connection and did not answer in time
    Unreachable, // nothing to connect to: every connection fails at once anyway
    Unchecked,   // no address, or one of a kind checked here (tcp, autolaunch…)
};

// Where libdbus would look for the session bus: the variable, or
// $XDG_RUNTIME_DIR/bus where that is the user's socket.
QByteArray sessionBusAddress();

// The first address of the list (D-Bus address syntax) that connects
// decides, within boundMs.
Verdict check(const QByteArray& address, int boundMs = kBoundMs);

// What the process's session bus is made to be: a silent bus is replaced by
// an address that refuses at once. Returns the verdict.
Verdict keepOnlyAnsweringBus(int boundMs = kBoundMs);

// The address a silent bus is replaced by.
inline constexpr char kNoBusAddress[] = "unix:path=/dev/null";

}

#pragma once

#include <QByteArray>

// The session bus checked before anything of Qt's or the password look-up's
// reaches it: libdbus waits on a bus without a bound of its own (Qt's
// accessibility bridge from the first widget, the look-up's registration),
// so a bus that accepts a connection and never answers would hang the start,
// and one that answers every message late would hold it for as many times
// as the start sends messages. The check connects itself, to whichever entry
// of the address libdbus would take (unix socket, tcp, nonce-tcp, unixexec),
// and makes the first exchanges every client makes (the authentication,
// Hello, then a ping of the bus), all within bounds. A bus that does not
// answer them in time is treated as no bus at all: the process's
// DBUS_SESSION_BUS_ADDRESS is made to point nowhere, so every later
// connection fails at once, and the default password applies as where there
// is no secret store. Where the bus answers but the desktop's accessibility
// service on it does not answer the question Qt's accessibility bridge asks
// first, the bridge is given an accessibility bus that refuses at once
// (AT_SPI_BUS_ADDRESS), so that it asks the session bus nothing.
namespace SessionBusCheck {

struct Bounds {
    // Reaching the bus (a name to resolve, a program to start) and its
    // answers together.
    int wholeMs = 3000;
    // The bus's three answers together, from the moment it is reached (a
    // socket connected; a unixexec program's first answer). A bus that
    // answers each of them later than a quarter of a second on average would
    // hold a start that sends a dozen messages for about 3 s.
    int answersMs = 750;
};

enum class Verdict {
    Answers,     // it answered the check's three requests in time
    Slow,        // it answered, but not all three in time
    Silent,      // it took the connection and answered nothing, or nothing a bus says
    Unreachable, // nothing to connect to, or it hung up: every connection fails at once anyway
    Unchecked,   // no address, or one left to libdbus (autolaunch)
    Stopped,     // a termination signal came first
};

struct Result {
    Verdict verdict = Verdict::Unchecked;
    // The bus answers, and the accessibility service on it (org.a11y.Bus)
    // did not answer Qt's first question within what was left of the whole
    // bound.
    bool accessibilityHangs = false;
};

// Where libdbus would look for the session bus: the variable, or
// $XDG_RUNTIME_DIR/bus where that is the user's socket.
QByteArray sessionBusAddress();

// The first entry of the address list (D-Bus address syntax) that connects
// decides, as it does for libdbus. stopFd, where given, ends the check at
// once when it becomes readable. The accessibility service is asked only
// where AT_SPI_BUS_ADDRESS is unset (Qt's bridge asks the session bus
// nothing otherwise).
Result check(const QByteArray& address, Bounds bounds = {}, int stopFd = -1);

// What the process's session bus is made to be: a silent or slow bus is
// replaced by an address that refuses at once, and so is the accessibility
// bus where the accessibility service hangs.
Result keepOnlyAnsweringBus(Bounds bounds = {}, int stopFd = -1);

// The address a silent bus is replaced by.
inline constexpr char kNoBusAddress[] = "unix:path=/dev/null";

}

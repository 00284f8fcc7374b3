#pragma once

#include "keyring/BusAddress.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <sys/types.h>

// The client's end of one entry of a session bus address, connected as
// libdbus connects it (a unix socket by path or abstract name, tcp,
// nonce-tcp, unixexec) but within a deadline, and given up at once when a
// stop descriptor becomes readable (the program's termination signals).
// Every wait on it is bounded the same way.
class BusSocket {
public:
    enum class Outcome {
        Connected,
        Failed,    // fails at once (nothing there, a bad entry, not for clients): libdbus goes on to the next
        TimedOut,  // the deadline passed
        Stopped,   // the stop descriptor became readable
        Unchecked, // a kind that is left to libdbus (autolaunch)
    };

    // stopFd: -1 for none.
    explicit BusSocket(int stopFd = -1) : stopFd_(stopFd) {}
    // Closes the socket and ends the program a unixexec entry started.
    ~BusSocket();
    BusSocket(const BusSocket&) = delete;
    BusSocket& operator=(const BusSocket&) = delete;

    Outcome connectTo(const BusAddressEntry& entry, const QDeadlineTimer& deadline);
    // Whether it talks to a program it started (unixexec).
    bool isProgram() const { return child_ > 0; }

    // Connected: all of it sent.
    Outcome send(const QByteArray& bytes, const QDeadlineTimer& deadline);
    // Connected: some bytes appended. Failed: the other end closed.
    Outcome receive(QByteArray& into, const QDeadlineTimer& deadline);

private:
    Outcome connectUnix(const BusAddressEntry& entry, const QDeadlineTimer& deadline);
    Outcome connectTcp(const BusAddressEntry& entry, bool withNonce, const QDeadlineTimer& deadline);
    Outcome spawn(const BusAddressEntry& entry);
    Outcome connectSocket(int fd, const void* address, unsigned length, const QDeadlineTimer& deadline);
    Outcome waitFor(short events, const QDeadlineTimer& deadline);
    void close();

    int stopFd_;
    int fd_ = -1;
    pid_t child_ = -1;
};

// Stores the database password of the roster file in the desktop's secret
// store, where the program looks for it. Reads the password from standard
// input (without echo at a terminal); an empty line removes the stored
// password, so that the default applies again.
//
// This changes only what the program uses to open the file; the file's own
// key is changed with the sqlcipher client (see the README).

#include "keyring/DatabasePassword.h"
#include "keyring/WipeMemory.h"
#include "tools/StoredPassword.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Nothing when the input ends before a line was given (Ctrl+D, an empty
// pipe): that is no request to remove the stored password.
std::optional<std::string> readSecretLine()
{
    const bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        std::fprintf(stderr, "New database password (empty: back to the default): ");
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    // Read in place and returned as it is, so that no moved-from copy of a
    // short password stays behind on the stack.
    std::optional<std::string> line(std::in_place);
    if (!std::getline(std::cin, *line))
        line.reset();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    return line;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::optional<std::string> given = readSecretLine();
    if (!given) {
        std::fprintf(stderr, "set-database-password: no line given; the stored password is left as it was\n");
        return 1;
    }
    std::string& line = *given;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    QString error;

    if (line.empty()) {
        if (!StoredPassword::remove(bus, DatabasePassword::storedAttributes(), &error)) {
            std::fprintf(stderr, "set-database-password: the secret store refused: %s\n", qPrintable(error));
            return 1;
        }
        std::fprintf(stderr, "Stored password removed; the default applies.\n");
        return 0;
    }
    QByteArray secret(line.data(), qsizetype(line.size()));
    wipeMemory(line.data(), line.size());
    const bool stored =
        StoredPassword::store(bus, DatabasePassword::storedAttributes(), QStringLiteral("值班表数据库密码"), secret, &error);
    wipeMemory(secret.data(), size_t(secret.size()));
    if (!stored) {
        std::fprintf(stderr, "set-database-password: the secret store refused: %s\n", qPrintable(error));
        return 1;
    }
    std::fprintf(stderr, "Password stored.\n");
    return 0;
}

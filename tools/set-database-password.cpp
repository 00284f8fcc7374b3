// Stores the database password of the roster file in the desktop's secret
// store, where the program looks for it. Reads the password from standard
// input (without echo at a terminal); an empty line removes the stored
// password, so that the default applies again.
//
// This changes only what the program uses to open the file; the file's own
// key is changed with the sqlcipher client (see the README).

#include "app/DatabasePassword.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <qt6keychain/keychain.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

std::string readSecretLine()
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
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    return line;
}

bool runJob(QKeychain::Job& job)
{
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) {
        std::fprintf(stderr, "set-database-password: the secret store refused: %s\n",
                     qPrintable(job.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString password = QString::fromStdString(readSecretLine());

    if (password.isEmpty()) {
        QKeychain::DeletePasswordJob job(DatabasePassword::kService);
        job.setAutoDelete(false);
        job.setKey(DatabasePassword::kKey);
        if (!runJob(job))
            return 1;
        std::fprintf(stderr, "Stored password removed; the default applies.\n");
        return 0;
    }
    QKeychain::WritePasswordJob job(DatabasePassword::kService);
    job.setAutoDelete(false);
    job.setKey(DatabasePassword::kKey);
    job.setTextData(password);
    if (!runJob(job))
        return 1;
    std::fprintf(stderr, "Password stored.\n");
    return 0;
}

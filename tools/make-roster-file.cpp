// Prepares an empty roster file: an SQLCipher database keyed with the
// database password, holding the table 值班人员. An existing file is never
// touched.
//
//   make-roster-file PATH             keyed with the default password
//   make-roster-file PATH --password-stdin
//                                     keyed with the first line of stdin
//                                     (an empty line gives a plain file)

#include "keyring/DatabasePassword.h"
#include "roster/NewRosterFile.h"

#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--password-stdin")) {
        std::fprintf(stderr, "usage: make-roster-file PATH [--password-stdin]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (QFileInfo::exists(path)) {
        std::printf("make-roster-file: %s is already there; left as it is\n", argv[1]);
        return 0;
    }

    QString password = DatabasePassword::defaultPassword();
    if (argc == 3) {
        std::string line;
        std::getline(std::cin, line);
        password = QString::fromStdString(line);
    }

    QString error;
    if (!createRosterFile(path, password, {}, &error)) {
        std::fprintf(stderr, "make-roster-file: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("make-roster-file: prepared %s\n", argv[1]);
    return 0;
}

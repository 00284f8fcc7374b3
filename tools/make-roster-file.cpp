// Prepares an empty roster file: an SQLCipher database keyed with the
// database password, holding the table 值班人员. An existing file is never
// touched.
//
//   make-roster-file PATH             keyed with the default password
//   make-roster-file PATH --password-stdin
//                                     keyed with the first line of stdin
//                                     (an empty line gives a plain file)

#include "app/DatabasePassword.h"

#include <QFileInfo>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const char* const kSchema =
    "CREATE TABLE 值班人员 (姓名 TEXT, 职务 TEXT, 性别 TEXT);"
    // Gender look-ups go by name.
    "CREATE INDEX 值班人员_姓名 ON 值班人员 (姓名);";

int fail(const char* what, sqlite3* db)
{
    std::fprintf(stderr, "make-roster-file: %s: %s\n", what, db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return 1;
}

} // namespace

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

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail("cannot create the file", db);
    if (!password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        if (sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK)
            return fail("cannot key the file", db);
    }
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot create the table", db);
    sqlite3_close(db);
    std::printf("make-roster-file: prepared %s\n", argv[1]);
    return 0;
}

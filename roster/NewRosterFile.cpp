/*
 * Creates roster databases and puts a user's first one in place. createRosterFile opens and keys
 * the file, then writes the schema and the people in one transaction. prepareRosterFile makes the
 * folder, has createRosterFile fill a temporary file beside the target, and links the finished
 * file to its final name.
 */
#include "roster/NewRosterFile.h"

#include "roster/SqlValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>

#include <unistd.h>

namespace {

bool append(sqlite3* db, const QList<Person>& people)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO 值班人员 (姓名, 职务, 性别) VALUES (?, ?, ?)", -1, &stmt, nullptr)
        != SQLITE_OK)
        return false;
    bool ok = true;
    for (const Person& p : people) {
        bindTextOrNull(stmt, 1, p.姓名);
        bindTextOrNull(stmt, 2, p.职务);
        bindTextOrNull(stmt, 3, p.性别);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        // The reset is needed before the statement can be bound for the next person, so the
        // outcome is kept first.
        sqlite3_reset(stmt);
        if (!ok)
            break;
    }
    sqlite3_finalize(stmt);
    return ok;
}

} // namespace

bool createRosterFile(const QString& path, const QString& password, const QList<Person>& people, QString* error)
{
    sqlite3* db = nullptr;
    const auto failed = [&](const char* what) {
        // The message is copied before the close because its text belongs to the connection.
        // SQLite usually hands out a connection even when opening fails, so it is closed here too;
        // closing a null one does nothing.
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what),
                                                  db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"));
        sqlite3_close(db);
        return false;
    };
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr)
        != SQLITE_OK)
        return failed("cannot create the file");
    if (!password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        // The key has to be set before the first statement touches the file's pages.
        if (sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK)
            return failed("cannot key the file");
    }
    // Closing without a COMMIT rolls back, so a failure in the schema or in one of the people
    // leaves nothing of either in the file.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("cannot create the table");
    for (const QString& statement : kRosterSchema)
        if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return failed("cannot create the table");
    if (!append(db, people) || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("cannot store the people");
    sqlite3_close(db);
    return true;
}

bool prepareRosterFile(const QString& path, const QString& password)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    // Makes only the folders above the roster's own; that last one is left to mkdir, which gives
    // it its private mode from the start.
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        return false;
    // Only the program's own folder is made private; the folders above it
    // are the user's (~/.local/share) and keep what they have.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return false;

    // Made with mode 600, and removed again unless it becomes the roster.
    QTemporaryFile made(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!made.open())
        return false;
    // Closing does not delete the temporary file; that happens when made is destroyed.
    made.close();
    if (!createRosterFile(made.fileName(), password))
        return false;
    // link() gives the file its name only where the name is free.
    if (::link(QFile::encodeName(made.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return false;
    // On return only the temporary name is removed: the data stays, since the roster's name is now
    // a second link to the same file.
    return true;
}

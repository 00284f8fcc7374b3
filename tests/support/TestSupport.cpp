#include "tests/support/TestSupport.h"

#include "roster/NewRosterFile.h"

#include <QFile>
#include <QtTest>

#include <sqlite3.h>
#include <unistd.h>

namespace {

sqlite3* openKeyed(const QString& path, const QString& password)
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK)
        qFatal("cannot open test roster %s", qPrintable(path));
    if (!password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        sqlite3_key(db, key.constData(), int(key.size()));
    }
    return db;
}

void execOrDie(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("test roster SQL failed: %s: %s", qPrintable(sql), error);
}

void bindOrNull(sqlite3_stmt* stmt, int i, const QString& text)
{
    if (text.isNull()) {
        sqlite3_bind_null(stmt, i);
    } else {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
}

} // namespace

RosterFile::RosterFile(const QList<Person>& people, const QString& password)
    : password_(password)
{
    path_ = dir_.filePath(QStringLiteral("值班人员.db"));
    QString error;
    if (!createRosterFile(path_, password_, {}, &error))
        qFatal("cannot make the test roster: %s", qPrintable(error));
    append(people);
}

RosterFile::~RosterFile()
{
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

// A null QString field is stored as NULL, any other text as text.
void RosterFile::append(const QList<Person>& people) const
{
    sqlite3* db = openKeyed(path_, password_);
    execOrDie(db, QStringLiteral("BEGIN"));
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO 值班人员 (姓名, 职务, 性别) VALUES (?, ?, ?)", -1, &stmt, nullptr);
    for (const Person& p : people) {
        bindOrNull(stmt, 1, p.姓名);
        bindOrNull(stmt, 2, p.职务);
        bindOrNull(stmt, 3, p.性别);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            qFatal("cannot append to the test roster");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    execOrDie(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

QList<Person> RosterFile::rows() const
{
    QList<Person> result;
    sqlite3* db = openKeyed(path_, password_);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 姓名, 职务, 性别 FROM 值班人员 ORDER BY rowid", -1, &stmt, nullptr)
        != SQLITE_OK)
        qFatal("cannot read the test roster: %s", sqlite3_errmsg(db));
    auto text = [stmt](int c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
            return QStringLiteral("<NULL>");
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
    };
    while (sqlite3_step(stmt) == SQLITE_ROW)
        result.append({text(0), text(1), text(2)});
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

void RosterFile::exec(const QString& sql) const
{
    sqlite3* db = openKeyed(path_, password_);
    execOrDie(db, sql);
    sqlite3_close(db);
}

// Root writes through any file permission, so a test run as root cannot
// see a write-protected file fail; such tests skip themselves there, and
// CTest runs them again as an unprivileged user (see tests/CMakeLists.txt).
void RosterFile::writeProtect() const
{
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

bool OpenedRoster::open(const RosterFile& file)
{
    if (!store.openStore(file.path(), file.password()))
        return false;
    store.bindRecordSets({&mainSet, &staffSet, &scratchSet});
    return true;
}

bool runningAsRoot()
{
    return geteuid() == 0;
}

ScriptedMessages::ScriptedMessages(std::initializer_list<int> answers)
    : answers_(answers)
{
    MessageBoxHook::setResponder([this](const ShownMessage& m) {
        shown.append(m);
        if (!answers_.isEmpty())
            return answers_.takeFirst();
        return m.buttons == kButtonsOk ? int(kResultOk) : int(kResultYes);
    });
}

ScriptedMessages::~ScriptedMessages()
{
    MessageBoxHook::clear();
}

void ScriptedMessages::answer(std::initializer_list<int> answers)
{
    answers_.append(QList<int>(answers));
}

QList<QString> ScriptedMessages::texts() const
{
    QList<QString> result;
    for (const ShownMessage& m : shown)
        result.append(m.text);
    return result;
}

/*
 * Gives tests real SQLCipher roster files to work on, another connection that locks them, and
 * scripted answers to message boxes. The SQL methods of RosterFile share no connection: they open
 * one through openKeyed, use it and close it before returning, so what passes between them is the
 * file itself. HeldLock keeps its connection on a second thread, and the two sides meet in a
 * mutex-guarded release time. ScriptedMessages works through the MessageBoxHook for as long as it
 * lives. Set-up that fails mostly ends the test binary through qFatal, so callers have no error to
 * check.
 */
#include "tests/support/TestSupport.h"

#include "roster/NewRosterFile.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QtTest>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include <sqlite3.h>
#include <unistd.h>

namespace {

// The key has to be given before the first statement touches the file. sqlite3_key does not test
// it against the file, so a wrong password shows only when a later statement reads a page.
sqlite3* openKeyed(const QString& path, const QString& password)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error here, instead of turning into a new
    // empty database.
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

// Keeps null apart from empty: QString() is stored as NULL, while QString("") is stored as text of
// length 0.
void bindOrNull(sqlite3_stmt* stmt, int i, const QString& text)
{
    if (text.isNull()) {
        sqlite3_bind_null(stmt, i);
    } else {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because utf8 is gone
        // before the caller steps the statement.
        sqlite3_bind_text(stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
}

} // namespace

RosterFile::RosterFile(const QList<Person>& people, const QString& password)
    : password_(password)
{
    create(people);
}

RosterFile::RosterFile(const QString& parentFolder, const QList<Person>& people, const QString& password)
    : dir_(parentFolder + QStringLiteral("/roster-test-XXXXXX"))
    , password_(password)
{
    // QTemporaryDir reports a folder it could not make only through isValid(), so without this the
    // failure would show up later as a puzzling file error.
    if (!dir_.isValid())
        qFatal("cannot make a folder under %s: %s", qPrintable(parentFolder), qPrintable(dir_.errorString()));
    create(people);
}

void RosterFile::create(const QList<Person>& people)
{
    path_ = dir_.filePath(QStringLiteral("值班人员.db"));
    QString error;
    if (!createRosterFile(path_, password_, {}, &error))
        qFatal("cannot make the test roster: %s", qPrintable(error));
    append(people);
}

// Gives the owner write access back after writeProtect(). The body runs before the members are
// destroyed, so this comes before dir_ removes the folder.
RosterFile::~RosterFile()
{
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

// A null QString field is stored as NULL, any other text as text.
void RosterFile::append(const QList<Person>& people) const
{
    sqlite3* db = openKeyed(path_, password_);
    // One transaction around all rows means one commit for the whole list, not one for each row.
    execOrDie(db, QStringLiteral("BEGIN"));
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO 值班人员 (姓名, 职务, 性别) VALUES (?, ?, ?)", -1, &stmt, nullptr);
    for (const Person& p : people) {
        bindOrNull(stmt, 1, p.姓名);
        bindOrNull(stmt, 2, p.职务);
        bindOrNull(stmt, 3, p.性别);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            qFatal("cannot append to the test roster");
        // A statement must be reset before it can be bound again. The old bindings survive the
        // reset, but the next row overwrites all three.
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
    // Captures the statement pointer by value, so it has to be defined after the prepare has set
    // it.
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

// Unlike rows(), this does not mark a NULL: it comes back as a null QString.
QStringList RosterFile::select(const QString& sql) const
{
    sqlite3* db = openKeyed(path_, password_);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("test roster query failed: %s: %s", qPrintable(sql), sqlite3_errmsg(db));
    QStringList values;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return values;
}

// Root writes through any file permission, so a test run as root cannot
// see a write-protected file fail; such tests skip themselves there, and
// CTest runs them again as an unprivileged user (see tests/CMakeLists.txt).
void RosterFile::writeProtect() const
{
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

// When the check cannot even be prepared, as when the file is unreadable with this key, SQLite's
// error message is returned in place of the findings.
QString RosterFile::integrityCheck() const
{
    sqlite3* db = openKeyed(path_, password_);
    sqlite3_stmt* stmt = nullptr;
    QStringList lines;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    } else {
        lines << QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return lines.join(QLatin1Char('\n'));
}

int RosterFile::pageCount() const
{
    sqlite3* db = openKeyed(path_, password_);
    sqlite3_stmt* stmt = nullptr;
    int pages = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        pages = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // damagePage() divides the file size by this count to get the page size, so the division must
    // leave no remainder: 20480 bytes in 5 pages give 4096.
    if (pages < 1 || QFileInfo(path_).size() % pages != 0)
        qFatal("cannot count the pages of the test roster");
    return pages;
}

int RosterFile::rootPage(const QString& name) const
{
    sqlite3* db = openKeyed(path_, password_);
    sqlite3_stmt* stmt = nullptr;
    int root = -1;
    if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?", -1, &stmt, nullptr) == SQLITE_OK) {
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            root = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // Catches a name the schema does not hold, where root is still -1, and entries without a tree
    // of their own, such as views.
    if (root < 1)
        qFatal("no tree %s in the test roster", qPrintable(name));
    return root;
}

// Pages count from 1, file offsets from 0. With pages of 4096 bytes, page 3 is hit at 2 * 4096 +
// 2048 = 10240 for Middle and at 8192 for Start. ReadWrite leaves the rest of the file as it was,
// where WriteOnly alone would empty it.
void RosterFile::damagePage(int page, PagePart part) const
{
    QFile f(path_);
    const qint64 pageSize = f.size() / pageCount();
    const qint64 within = part == PagePart::Middle ? pageSize / 2 : 0;
    if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * pageSize + within)
        || f.write(QByteArray(16, char(0x5a))) != 16)
        qFatal("cannot damage the test roster");
}

QByteArray RosterFile::bytes() const
{
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the test roster");
    return f.readAll();
}

void addEncryptedAndPlainRows()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("encrypted") << kTestPassword;
    QTest::newRow("plain") << QString();
}

// The mutex guards releaseAt; while that is empty, the lock is held without limit.
struct HeldLock::Holder {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::chrono::steady_clock::time_point> releaseAt;
    std::thread thread;
};

HeldLock::HeldLock(const RosterFile& file)
    : holder_(std::make_unique<Holder>())
{
    std::promise<bool> held;
    std::future<bool> isHeld = held.get_future();
    Holder* h = holder_.get();
    // The thread gets copies of path and password, so it does not touch the RosterFile, but it
    // uses Holder through a plain pointer. Holder must therefore outlive it, which the join in
    // release() ensures.
    h->thread = std::thread([h, held = std::move(held), path = file.path(), password = file.password()]() mutable {
        sqlite3* db = openKeyed(path, password);
        const bool locked = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        held.set_value(locked);
        if (locked) {
            std::unique_lock lock(h->mutex);
            for (;;) {
                // The time is looked at afresh after every wake-up, so a spurious one does no harm
                // and a newly set time takes effect at once, be it earlier or later.
                if (!h->releaseAt)
                    h->changed.wait(lock);
                else if (std::chrono::steady_clock::now() >= *h->releaseAt)
                    break;
                else
                    h->changed.wait_until(lock, *h->releaseAt);
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    if (!isHeld.get())
        qFatal("cannot lock the test roster");
}

HeldLock::~HeldLock()
{
    release();
}

// A new call replaces the time set before: after releaseAfter(500ms), a release() 100 ms later
// ends the hold at once.
void HeldLock::releaseAfter(std::chrono::milliseconds delay)
{
    {
        const std::lock_guard lock(holder_->mutex);
        holder_->releaseAt = std::chrono::steady_clock::now() + delay;
    }
    holder_->changed.notify_all();
}

void HeldLock::release()
{
    // After the first join the thread is no longer joinable, so a second call, such as the
    // destructor's after an explicit release(), does nothing.
    if (!holder_->thread.joinable())
        return;
    releaseAfter(std::chrono::milliseconds(0));
    holder_->thread.join();
}

bool OpenedRoster::open(const RosterFile& file)
{
    if (!store.openStore(file.path(), file.password()))
        return false;
    store.bindRecordSets({&mainSet, &staffSet, &scratchSet});
    return true;
}

void commitInputText(QWidget* control, const QString& text)
{
    control->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    // sendEvent delivers before it returns, so the event may live on the stack and the control has
    // handled the text when the caller goes on.
    QApplication::sendEvent(control, &commit);
}

bool runningAsRoot()
{
    // Permission checks go by the effective user id, not the real one.
    return geteuid() == 0;
}

// CTest tells a binary which of its cases run again unprivileged: "*" for
// all of them, or their names separated by commas (add_unprivileged_run).
bool unprivilegedRunCovers(const char* testFunction)
{
    // An unset variable gives an empty list, so no case counts as covered. Names match whole and
    // with their case.
    const QStringList covered =
        qEnvironmentVariable("DUTY_ROSTER_UNPRIVILEGED_RERUN").split(QLatin1Char(','), Qt::SkipEmptyParts);
    return covered.contains(QStringLiteral("*")) || covered.contains(QString::fromUtf8(testFunction));
}

ScriptedMessages::ScriptedMessages(std::initializer_list<int> answers)
    : answers_(answers)
{
    // The responder holds this object's address, so it must be cleared before the object goes, as
    // the destructor does.
    MessageBoxHook::setResponder([this](const ShownMessage& m) {
        shown.append(m);
        if (!answers_.isEmpty())
            return answers_.takeFirst();
        // Used once the script is empty: a box with only an OK button gets kResultOk, any other
        // kResultYes.
        return m.buttons == kButtonsOk ? int(kResultOk) : int(kResultYes);
    });
}

ScriptedMessages::~ScriptedMessages()
{
    MessageBoxHook::clear();
}

void ScriptedMessages::answer(const QList<int>& answers)
{
    // New answers queue behind those not yet used up.
    answers_.append(answers);
}

QList<QString> ScriptedMessages::texts() const
{
    QList<QString> result;
    for (const ShownMessage& m : shown)
        result.append(m.text);
    return result;
}

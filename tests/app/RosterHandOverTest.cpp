// The hand-over of the start-up's roster connection from the thread that
// opens and keys the file to the thread that takes it, built and run under
// ThreadSanitizer: the password goes to the worker and is wiped there, the
// connection (or its absence) comes back, and the taker then uses it alone.
// Any race between the two threads on our side ends the run with a report.
// No Qt GUI, no D-Bus and no QtTest here: Qt is not built for ThreadSanitizer,
// and QtTest's watchdog thread alone gets reported, so this is a plain main()
// and the only threads are ours. The look-up is a plain function standing in
// for the secret store.

#if !defined(__SANITIZE_THREAD__)
#error "this test means nothing without -fsanitize=thread"
#endif

#include "app/EarlyRosterOpen.h"
#include "keyring/SecretText.h"
#include "roster/RecordSet.h"
#include "roster/RosterStore.h"
#include "roster/RosterTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

const QString kKey = QStringLiteral("kqt7.3");

// The case under way and whether any check of it failed; a failed check
// says where and goes on, so that one run shows every fault.
const char* currentCase = "setting up";
int failedChecks = 0;

bool check(bool ok, const char* what, int line)
{
    if (!ok) {
        ++failedChecks;
        std::fprintf(stderr, "FAIL [%s] line %d: %s\n", currentCase, line, what);
    }
    return ok;
}

#define CHECK(cond) check(bool(cond), #cond, __LINE__)
#define CHECK_EQ(actual, expected) check((actual) == (expected), #actual " == " #expected, __LINE__)

// A roster file of n people, keyed with the password (plain when empty).
bool makeRoster(const QString& path, const QString& password, int people)
{
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    bool ok = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok && !password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        ok = sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK;
    }
    QByteArray sql = "CREATE TABLE 值班人员 (姓名 TEXT, 职务 TEXT, 性别 TEXT);";
    for (int i = 0; i < people; ++i)
        sql += QStringLiteral("INSERT INTO 值班人员 VALUES ('人%1', '值班人员', '男');").arg(i).toUtf8();
    ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

using DatabasePassword::Outcome;

// The look-up as a plain function on the worker; nothing to wait for or to
// stop on the taker's side.
class FunctionPassword : public PasswordSource {
public:
    explicit FunctionPassword(std::function<DatabasePassword::Lookup()> lookUp)
        : lookUp_(std::move(lookUp))
    {
    }
    DatabasePassword::Lookup run() override { return lookUp_(); }
    void waitForAnswer() override {}
    void cancel() override {}
    bool isPrompting() const override { return false; }

private:
    std::function<DatabasePassword::Lookup()> lookUp_;
};

std::unique_ptr<PasswordSource> lookUp(std::function<DatabasePassword::Lookup()> function)
{
    return std::make_unique<FunctionPassword>(std::move(function));
}

struct Files {
    QString keyed;
    QString plain;
    QString missing;
};

enum class File { Keyed, Plain, Missing };

struct HandOverCase {
    const char* name;
    File file;
    Outcome outcome;
    QString password;
    bool opens;
};

// The password is made here and moved to the worker, which keys the file
// with it and wipes it; the taker finds the connection working and lists
// the people through the store as the start-up does.
void handsOverWhatTheWorkerOpened(const Files& files, const HandOverCase& c)
{
    const QString& path = c.file == File::Keyed ? files.keyed : c.file == File::Plain ? files.plain : files.missing;

    SecretText given = SecretText::copyOf(c.password);
    EarlyRosterOpen::Result result;
    {
        const Outcome outcome = c.outcome;
        EarlyRosterOpen opening(path, lookUp([&given, outcome] {
            return DatabasePassword::Lookup{outcome, std::move(given)};
        }));
        result = opening.finish();
    }
    CHECK_EQ(int(result.password), int(c.outcome));
    CHECK_EQ(result.connection.isOpen(), c.opens);
    // Moved out on the worker (which wiped and released it there).
    CHECK(given.isEmpty());
    CHECK(!given.data());

    RosterStore store;
    CHECK_EQ(store.adopt(std::move(result.connection)), c.opens);
    CHECK(!result.connection.isOpen());
    if (c.opens) {
        RecordSet set;
        store.bindRecordSets({&set});
        const auto people = listPersons(set);
        if (CHECK(people)) {
            CHECK_EQ(people->size(), 50);
            if (!people->isEmpty())
                CHECK_EQ(people->last().person.姓名, QStringLiteral("人49"));
        }
    }
}

// The look-up may take long (the keyring's prompt); meanwhile the taker
// works on, then waits in finish(). Here the look-up answers only once the
// taker has done its own work and says so.
void lookUpThatWaitsForTheTaker(const Files& files)
{
    std::promise<void> takerReady;
    std::shared_future<void> ready = takerReady.get_future().share();
    int takersWork = 0;
    EarlyRosterOpen opening(files.keyed, lookUp([ready] {
        ready.wait();
        return DatabasePassword::Lookup{Outcome::Stored, SecretText::copyOf(kKey)};
    }));
    for (int i = 0; i < 1000; ++i)
        takersWork += i;
    CHECK(opening.isUnderWay());
    takerReady.set_value();
    while (opening.isUnderWay())
        std::this_thread::yield();
    EarlyRosterOpen::Result result = opening.finish();
    CHECK(result.connection.isOpen());
    CHECK_EQ(takersWork, 499500);
}

// A start-up that ends before taking the roster (it cannot, today, but a
// failure elsewhere could): the worker is waited for and its connection
// closed on the thread that drops it.
void resultNotTakenIsDroppedCleanly(const Files& files)
{
    for (int i = 0; i < 3; ++i) {
        EarlyRosterOpen opening(files.plain, lookUp([] { return DatabasePassword::Lookup{Outcome::Stored, SecretText()}; }));
    }
}

// The hand-over again and again on the fast plain file, so that the two
// threads meet at every point of it.
void manyHandOversInARow(const Files& files)
{
    for (int i = 0; i < 100; ++i) {
        EarlyRosterOpen opening(files.plain, lookUp([] { return DatabasePassword::Lookup{Outcome::Stored, SecretText()}; }));
        RosterStore store;
        CHECK(store.adopt(opening.finish().connection));
        CHECK(store.execute(QStringLiteral("SELECT count(*) FROM 值班人员")));
    }
}

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!CHECK(dir.isValid()))
        return 1;
    const Files files{dir.filePath(QStringLiteral("keyed.db")), dir.filePath(QStringLiteral("plain.db")),
                      dir.filePath(QStringLiteral("none.db"))};
    if (!CHECK(makeRoster(files.keyed, kKey, 50)) || !CHECK(makeRoster(files.plain, QString(), 50)))
        return 1;

    const HandOverCase handOvers[] = {
        {"right password", File::Keyed, Outcome::Default, kKey, true},
        {"stored password, wrong for the file", File::Keyed, Outcome::Stored, QStringLiteral("other"), false},
        {"plain file, empty password", File::Plain, Outcome::Stored, QString(), true},
        {"missing file", File::Missing, Outcome::Default, kKey, false},
        {"store refused: not tried", File::Keyed, Outcome::Refused, kKey, false},
        {"wait cancelled: not tried", File::Keyed, Outcome::Cancelled, kKey, false},
    };
    for (const HandOverCase& c : handOvers) {
        currentCase = c.name;
        handsOverWhatTheWorkerOpened(files, c);
    }

    struct Case {
        const char* name;
        void (*run)(const Files&);
    };
    const Case others[] = {
        {"look-up that waits for the taker", lookUpThatWaitsForTheTaker},
        {"result not taken is dropped cleanly", resultNotTakenIsDroppedCleanly},
        {"many hand-overs in a row", manyHandOversInARow},
    };
    for (const Case& c : others) {
        currentCase = c.name;
        c.run(files);
    }

    if (failedChecks) {
        std::fprintf(stderr, "%d check(s) failed\n", failedChecks);
        return 1;
    }
    std::printf("all hand-over cases passed\n");
    return 0;
}

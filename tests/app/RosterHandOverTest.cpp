// The hand-over of the start-up's roster connection from the thread that
// opens and keys the file to the thread that takes it, built and run under
// ThreadSanitizer: the password goes to the worker and is wiped there, the
// connection (or its absence) comes back, and the taker then uses it alone.
// Any race between the two threads on our side ends the run with a report.
// No Qt GUI and no D-Bus here: Qt itself is not built for ThreadSanitizer,
// so the look-up is a plain function standing in for the secret store.

#if !defined(__SANITIZE_THREAD__)
#error "this test means nothing without -fsanitize=thread"
#endif

#include "app/EarlyRosterOpen.h"
#include "app/SecretText.h"
#include "roster/RecordSet.h"
#include "roster/RosterStore.h"
#include "roster/RosterTable.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <future>
#include <thread>

namespace {

const QString kKey = QStringLiteral("kqt7.3");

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

} // namespace

class RosterHandOverTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        keyed_ = dir_.filePath(QStringLiteral("keyed.db"));
        plain_ = dir_.filePath(QStringLiteral("plain.db"));
        QVERIFY(makeRoster(keyed_, kKey, 50));
        QVERIFY(makeRoster(plain_, QString(), 50));
    }

    void handsOverWhatTheWorkerOpened_data();
    void handsOverWhatTheWorkerOpened();
    void lookUpThatWaitsForTheTaker();
    void resultNotTakenIsDroppedCleanly();
    void manyHandOversInARow();

private:
    QTemporaryDir dir_;
    QString keyed_;
    QString plain_;
};

void RosterHandOverTest::handsOverWhatTheWorkerOpened_data()
{
    QTest::addColumn<QString>("file"); // "keyed", "plain", "missing"
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right password") << "keyed" << int(Outcome::Default) << kKey << true;
    QTest::newRow("stored password, wrong for the file") << "keyed" << int(Outcome::Stored) << "other" << false;
    QTest::newRow("plain file, empty password") << "plain" << int(Outcome::Stored) << QString() << true;
    QTest::newRow("missing file") << "missing" << int(Outcome::Default) << kKey << false;
    QTest::newRow("store refused: not tried") << "keyed" << int(Outcome::Refused) << kKey << false;
    QTest::newRow("wait cancelled: not tried") << "keyed" << int(Outcome::Cancelled) << kKey << false;
}

// The password is made here and moved to the worker, which keys the file
// with it and wipes it; the taker finds the connection working and lists
// the people through the store as the start-up does.
void RosterHandOverTest::handsOverWhatTheWorkerOpened()
{
    QFETCH(QString, file);
    QFETCH(int, outcome);
    QFETCH(QString, password);
    QFETCH(bool, opens);
    const QString path = file == QLatin1String("keyed") ? keyed_
                         : file == QLatin1String("plain") ? plain_
                                                          : dir_.filePath(QStringLiteral("none.db"));

    SecretText given = SecretText::copyOf(password);
    EarlyRosterOpen::Result result;
    {
        EarlyRosterOpen opening(path, [&given, outcome] {
            return DatabasePassword::Lookup{Outcome(outcome), std::move(given)};
        });
        result = opening.take();
    }
    QCOMPARE(int(result.password), outcome);
    QCOMPARE(result.connection.isOpen(), opens);
    // Moved out on the worker (which wiped and released it there).
    QVERIFY(given.isEmpty());
    QVERIFY(!given.data());

    RosterStore store;
    QCOMPARE(store.adopt(std::move(result.connection)), opens);
    QVERIFY(!result.connection.isOpen());
    if (opens) {
        RecordSet set;
        store.bindRecordSets({&set});
        const auto people = listPersons(set);
        QVERIFY(people);
        QCOMPARE(people->size(), 50);
        QCOMPARE(people->last().person.姓名, QStringLiteral("人49"));
    }
}

// The look-up may take long (the keyring's prompt); meanwhile the taker
// works on, then waits in take(). Here the look-up answers only once the
// taker has done its own work and says so.
void RosterHandOverTest::lookUpThatWaitsForTheTaker()
{
    std::promise<void> takerReady;
    std::shared_future<void> ready = takerReady.get_future().share();
    int takersWork = 0;
    EarlyRosterOpen opening(keyed_, [ready] {
        ready.wait();
        return DatabasePassword::Lookup{Outcome::Stored, SecretText::copyOf(kKey)};
    });
    for (int i = 0; i < 1000; ++i)
        takersWork += i;
    QVERIFY(!opening.isReady());
    takerReady.set_value();
    while (!opening.isReady())
        std::this_thread::yield();
    EarlyRosterOpen::Result result = opening.take();
    QVERIFY(result.connection.isOpen());
    QCOMPARE(takersWork, 499500);
}

// A start-up that ends before taking the roster (it cannot, today, but a
// failure elsewhere could): the worker is waited for and its connection
// closed on the thread that drops it.
void RosterHandOverTest::resultNotTakenIsDroppedCleanly()
{
    for (int i = 0; i < 3; ++i) {
        EarlyRosterOpen opening(plain_, [] { return DatabasePassword::Lookup{Outcome::Stored, SecretText()}; });
    }
    QVERIFY(true);
}

// The hand-over again and again on the fast plain file, so that the two
// threads meet at every point of it.
void RosterHandOverTest::manyHandOversInARow()
{
    for (int i = 0; i < 100; ++i) {
        EarlyRosterOpen opening(plain_, [] { return DatabasePassword::Lookup{Outcome::Stored, SecretText()}; });
        RosterStore store;
        QVERIFY(store.adopt(opening.take().connection));
        QVERIFY(store.execute(QStringLiteral("SELECT count(*) FROM 值班人员")));
    }
}

QTEST_APPLESS_MAIN(RosterHandOverTest)
#include "RosterHandOverTest.moc"

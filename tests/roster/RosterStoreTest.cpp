// The roster store on real SQLCipher files: opening, the cursor rules of a
// record set, reading values as text, appending, and the deletions.

#include "roster/FieldText.h"
#include "roster/RecordSet.h"
#include "roster/RosterStore.h"
#include "roster/RosterTable.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// These three differ by name first of all: 安娜 and 陈 share a post, 波 and 陈 share a gender. A
// comparison of whole persons therefore fails if two rows are swapped.
const Person kAnna{QStringLiteral("安娜"), kStaffPost, kWoman};
const Person kBo{QStringLiteral("波"), kLeaderPost, kMan};
const Person kChen{QStringLiteral("陈"), kStaffPost, kMan};

// Keeps the order of the list, so that comparing the result checks the order of the rows as well
// as who is in them.
QStringList names(const QVector<ListedPerson>& people)
{
    QStringList result;
    for (const ListedPerson& p : people)
        result << p.person.姓名;
    return result;
}

} // namespace

// Each test builds its own RosterFile, so none depends on what another left behind. Most open it
// through an OpenedRoster, whose store and mainSet are already tied together; those about opening
// or the file's fate use a bare RosterStore. A change is made through the store or a record set
// and then checked with file.rows(), which shows what the file holds. A row that is only pending
// in a set does not appear there, and that is how the tests tell a stored row from a kept one.
class RosterStoreTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnlyAGoodFileWithItsKey_data();
    void opensOnlyAGoodFileWithItsKey();
    void aFileWithoutTheTableOpensButCannotBeListed();
    void opensAPlainFileWithAnEmptyPassword();
    void fileWithoutAnIdentityStillOpens_data();
    void fileWithoutAnIdentityStillOpens();
    void fateTellsAFileCopiedOverFromOneWrittenElsewhere_data();
    void fateTellsAFileCopiedOverFromOneWrittenElsewhere();
    void fateStaysWhileAnotherProgramWrites_data();
    void fateStaysWhileAnotherProgramWrites();
    void lookingAtTheFileKeepsThisProcesssLock_data();
    void lookingAtTheFileKeepsThisProcesssLock();

    void countIsExactBeforeTheFirstRow();
    void cursorRules();
    void closedSetBehavesAsEmpty();
    void queryBindsTheNameAsAParameter_data();
    void queryBindsTheNameAsAParameter();

    void emptyTextIsStoredAsNullAndNullReadsEmpty();
    void pendingRowIsSavedByTheNextAddRow();
    void appendedRowsAreStoredNotKept();
    void failedSaveDiscardsOnlyThePendingRow();
    void setFieldOfAMissingColumnFails();
    void saveWithNothingPendingSucceedsOnlyWhenOpen();
    void newRowsTakeTheFileDefaultsForOtherColumns();

    void valuesReadAsText_data();
    void valuesReadAsText();

    void listsInStoredOrderTiedToStoredRows();
    void deletesExactlyOnePersonOfASharedName();
    void deleteAllEmptiesTheTable();
    void deletionRefusedByTheTableFails_data();
    void deletionRefusedByTheTableFails();
    void writeProtectedFileOpensButWritesFail();
};

void RosterStoreTest::opensOnlyAGoodFileWithItsKey_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("opens");
    QTest::newRow("good file") << "" << true;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("zero bytes") << "zero" << false;
    QTest::newRow("random bytes") << "random" << false;
    QTest::newRow("directory of that name") << "directory" << false;
    QTest::newRow("wrong password") << "password" << false;
    QTest::newRow("truncated") << "truncated" << false;
}

// Each branch spoils the file, or the password, before the store first touches it. openStore and
// isOpen must then agree, so a refused open cannot leave a store that claims to be open.
void RosterStoreTest::opensOnlyAGoodFileWithItsKey()
{
    QFETCH(QString, damage);
    QFETCH(bool, opens);
    RosterFile file({kAnna});
    QString password = file.password();
    if (damage == QLatin1String("missing")) {
        QFile::remove(file.path());
    } else if (damage == QLatin1String("zero")) {
        // Opening with Truncate is enough to empty the file. It is closed at the end of the
        // branch, before the store opens the path.
        QFile f(file.path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    } else if (damage == QLatin1String("random")) {
        QFile f(file.path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes differ from run to run. They reach the disk when f goes out of scope at the
        // end of the branch, ahead of openStore.
        QByteArray bytes(8192, '\0');
        for (char& b : bytes)
            b = char(QRandomGenerator::global()->bounded(256));
        f.write(bytes);
    } else if (damage == QLatin1String("directory")) {
        // A directory cannot be made where a file still stands, so the file goes first.
        QFile::remove(file.path());
        QVERIFY(QDir().mkdir(file.path()));
    } else if (damage == QLatin1String("password")) {
        // The file stays good here. SQLCipher accepts a wrong key without complaint until a page
        // is read, so the open has to read from the file to be able to refuse it.
        password = QStringLiteral("kqt7.3");
    } else if (damage == QLatin1String("truncated")) {
        QFile f(file.path());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // 100 bytes are fewer than SQLite's smallest page of 512, so not even the first page can
        // be read whole.
        f.resize(100);
    }

    RosterStore store;
    QCOMPARE(store.openStore(file.path(), password), opens);
    QCOMPARE(store.isOpen(), opens);
    if (damage == QLatin1String("missing"))
        QVERIFY2(!QFile::exists(file.path()), "the store must never create the file");
}

void RosterStoreTest::aFileWithoutTheTableOpensButCannotBeListed()
{
    RosterFile file;
    // The file remains a sound database with the right key, so the open succeeds and only the use
    // of the roster table fails.
    file.exec(QStringLiteral("DROP TABLE 值班人员; CREATE TABLE other (x TEXT)"));
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RosterStore& store = roster.store;
    RecordSet& set = roster.mainSet;
    QVERIFY(!listPersons(set));
    QVERIFY(!set.openTable(kRosterTable));
    // -1 stands for a set that has no rows open, as distinct from a table that was opened and
    // holds none.
    QCOMPARE(set.recordCount(), -1);
    QVERIFY(!deleteAll(store));
}

void RosterStoreTest::opensAPlainFileWithAnEmptyPassword()
{
    RosterFile file({kAnna}, QString());
    RosterStore store;
    QVERIFY(store.openStore(file.path(), QString()));
    // With a password given, SQLCipher tries to decrypt pages that were never encrypted, so the
    // same file must be refused.
    RosterStore keyed;
    QVERIFY(!keyed.openStore(file.path(), kTestPassword));
}

void RosterStoreTest::fileWithoutAnIdentityStillOpens_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("writeProtected");
    // The expected outcome: only a plain file that can be written gets the table. In the other two
    // rows the file must keep its bytes.
    QTest::addColumn<bool>("identityAdded");
    QTest::newRow("plain") << QString() << false << true;
    QTest::newRow("plain, write-protected") << QString() << true << false;
    QTest::newRow("encrypted") << kTestPassword << false << false;
}

// A roster file made without the identity table (by an older program, or
// the sqlcipher client) opens as ever and lists its people. A plain one is
// given its identity where it can be written, as an addition only: the
// roster's table is as it was; an encrypted one, told apart by its salt,
// is not written at all.
void RosterStoreTest::fileWithoutAnIdentityStillOpens()
{
    QFETCH(QString, key);
    QFETCH(bool, writeProtected);
    QFETCH(bool, identityAdded);
    if (writeProtected)
        SKIP_UNLESS_PERMISSIONS_HOLD();
    RosterFile file({kAnna, kBo}, key);
    // VACUUM rebuilds the file, so no page of the dropped table is left in it. It has to come
    // before the schema and the bytes are recorded, or the later comparisons would start from the
    // wrong state.
    file.exec(QStringLiteral("DROP TABLE 文件标识; VACUUM"));
    const QString tables = QStringLiteral("SELECT name || ': ' || sql FROM sqlite_master ORDER BY name");
    const QStringList schema = file.select(tables);
    if (writeProtected)
        file.writeProtect();
    // Taken after the last change the test itself makes, so any difference found later comes from
    // the store.
    const QByteArray bytes = file.bytes();

    RosterStore store;
    QVERIFY(store.openStore(file.path(), key));
    RecordSet set;
    set.bind(&store);
    QCOMPARE(names(listPersons(set).value()), QStringList({"安娜", "波"}));
    QCOMPARE(store.fileFate(), RosterFileFate::Same);
    store.close();

    QCOMPARE(file.integrityCheck(), QStringLiteral("ok"));
    QCOMPARE(file.rows(), QList<Person>({kAnna, kBo}));
    if (identityAdded) {
        // The new table is expected at the end because the query sorts by name in byte order,
        // where 文 (U+6587) comes after 值 (U+503C). The old entries must appear unchanged before
        // it, which shows that nothing was rebuilt.
        QCOMPARE(file.select(tables),
                 schema + QStringList{QStringLiteral("文件标识: CREATE TABLE 文件标识 (标识 BLOB NOT NULL)")});
        // length() of a blob counts bytes, and the single result also shows that exactly one row
        // was stored.
        QCOMPARE(file.select(QStringLiteral("SELECT length(标识) FROM 文件标识")), QStringList({"16"}));
    } else {
        QVERIFY(file.bytes() == bytes);
    }
}

void RosterStoreTest::fateTellsAFileCopiedOverFromOneWrittenElsewhere_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("folder");
    // In an SQLite URI file name, ? starts the parameters, # the fragment, and %20 reads as a
    // space. The second folder holds all three, so a path passed on as a URI without escaping
    // would lead to another file. The first folder has characters outside ASCII.
    for (const char* kind : {"encrypted", "plain"})
        for (const char* folder : {"名单", "a?b#c%20 d"})
            QTest::addRow("%s, in %s", kind, folder)
                << (qstrcmp(kind, "plain") ? kTestPassword : QString()) << QString::fromUtf8(folder);
}

// Writes of another program (rows added, the file rebuilt by VACUUM) leave
// the opened file the same; another roster copied over it in place makes it
// another file, into which the store's writes are not committed; the
// opened file's own bytes written back are the same file again. Whatever
// characters the path holds.
void RosterStoreTest::fateTellsAFileCopiedOverFromOneWrittenElsewhere()
{
    QFETCH(QString, key);
    QFETCH(QString, folder);
    QTemporaryDir parent;
    QVERIFY(QDir(parent.path()).mkdir(folder));
    const RosterFile file(parent.filePath(folder), {kAnna}, key);
    const RosterFile other(parent.filePath(folder), {kBo}, key);
    RosterStore store;
    QVERIFY(store.openStore(file.path(), key));

    // The added row and the rebuild change the file's size, its pages and its header, so the fate
    // cannot rest on the content staying as it was at the open.
    file.append({kChen});
    file.exec(QStringLiteral("VACUUM"));
    QCOMPARE(store.fileFate(), RosterFileFate::Same);
    // The bytes as the other writer left them, with 安娜 and 陈, and not as they were when the store
    // opened the file.
    const QByteArray own = file.bytes();

    // Truncating and rewriting keeps the same inode, so the file's identity on disk cannot show
    // that its content is now another roster. The file is closed when the lambda returns, before
    // the store looks at it.
    const auto writeOver = [&](const QByteArray& bytes) {
        QFile f(file.path());
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
    QVERIFY(writeOver(other.bytes()));
    QCOMPARE(store.fileFate(), RosterFileFate::Replaced);
    // The refusal has to show twice: in the result, and in the bytes, which must still be exactly
    // those of the other roster.
    QVERIFY(!deleteAll(store));
    QVERIFY(file.bytes() == other.bytes());

    // Replaced is not remembered: the fate is judged afresh at each call. The deletion that
    // follows shows that the earlier refusal left the connection fit to write.
    QVERIFY(writeOver(own));
    QCOMPARE(store.fileFate(), RosterFileFate::Same);
    QVERIFY(deleteAll(store));
    QCOMPARE(file.rows(), QList<Person>());
}

void RosterStoreTest::fateStaysWhileAnotherProgramWrites_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("people");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("times");
    for (const char* kind : {"encrypted", "plain"}) {
        // qstrcmp returns 0 for equal strings, so the password goes to the encrypted rows and the
        // plain rows get none.
        const QString key = qstrcmp(kind, "plain") ? kTestPassword : QString();
        // Each repeated INSERT is a commit of its own, as no transaction is begun: 20 times 500
        // people take the file from 2000 to 12000 rows. The rebuilt rows start with 50000 people,
        // so that each VACUUM has many pages to write.
        QTest::addRow("%s, 500 people added a commit", kind)
            << key << 2000 << QStringLiteral("INSERT INTO 值班人员 SELECT * FROM 值班人员 LIMIT 500;") << 20;
        QTest::addRow("%s, rebuilt", kind) << key << 50000 << QStringLiteral("VACUUM;") << 10;
    }
}

// The sqlcipher client writes to the opened file, commit after commit,
// each growing or rebuilding it, while the store looks at the file's fate
// again and again: it is the same file at every look, even one that
// catches the client in the middle of writing its pages.
void RosterStoreTest::fateStaysWhileAnotherProgramWrites()
{
    QFETCH(QString, key);
    QFETCH(int, people);
    QFETCH(QString, statement);
    QFETCH(int, times);
    QList<Person> everyone;
    for (int i = 0; i < people; ++i)
        everyone << Person{QStringLiteral("人%1").arg(i), kStaffPost, kMan};
    const RosterFile file(everyone, key);
    RosterStore store;
    QVERIFY(store.openStore(file.path(), key));

    QProcess client;
    // With -bail the client stops at its first error instead of going on to the next statement, so
    // a failed write shows in the checks after the loop.
    client.start(QStringLiteral("sqlcipher"), {QStringLiteral("-bail"), file.path()});
    QVERIFY2(client.waitForStarted(30000), qPrintable(client.errorString()));
    // The client waits for a read lock of the store's, as for any reader's.
    client.write(".timeout 3000\n");
    // The key has to be given before any statement that reads the file; otherwise the client would
    // take the encrypted pages for plain ones.
    if (!key.isEmpty())
        client.write(QStringLiteral("PRAGMA key = '%1';\n").arg(key).toUtf8());
    client.write(statement.repeated(times).toUtf8());
    // The client reads statements until its input ends. Without this it would wait for more and
    // the loop below would not finish.
    client.closeWriteChannel();
    int looks = 0;
    QList<RosterFileFate> seen;
    // waitForFinished(0) does not block, but it moves the written statements on to the client, as
    // no event loop runs here. It returns false both while the client runs and when it has already
    // ended, so the state is checked as well.
    while (!client.waitForFinished(0) && client.state() != QProcess::NotRunning) {
        ++looks;
        // Wrong fates are collected rather than failed on at once, so that the message can tell
        // how many of the looks went wrong.
        if (const RosterFileFate fate = store.fileFate(); fate != RosterFileFate::Same)
            seen << fate;
    }
    // A client that was refused or stopped early would have written little, and the looks would
    // then prove nothing. These two checks make sure that its statements went through.
    QCOMPARE(client.exitCode(), 0);
    QCOMPARE(client.readAllStandardError(), QByteArray());
    QVERIFY2(seen.isEmpty(), qPrintable(QStringLiteral("%1 of %2 looks").arg(seen.size()).arg(looks)));
    // A client that finished too quickly would leave the test with hardly a look taken while it
    // wrote.
    QVERIFY(looks > 10);
    QCOMPARE(store.fileFate(), RosterFileFate::Same);
}

void RosterStoreTest::lookingAtTheFileKeepsThisProcesssLock_data()
{
    addEncryptedAndPlainRows();
}

// A connection of this process holds the file's write lock while the store
// looks at the file's fate, again and again. The look neither waits for
// that lock nor lets it go (closing a file descriptor drops every lock the
// process holds on the file): another program still finds the file locked.
void RosterStoreTest::lookingAtTheFileKeepsThisProcesssLock()
{
    QFETCH(QString, key);
    const RosterFile file({kAnna}, key);
    RosterStore store;
    QVERIFY(store.openStore(file.path(), key));
    // The lock is taken after the store is open, so it can only get in the way of the looks and
    // not of the open.
    HeldLock lock(file);
    QElapsedTimer looking;
    looking.start();
    // The limit is on the 20 looks together: if even one of them waited the full lock time, the
    // sum would exceed it.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(store.fileFate(), RosterFileFate::Same);
    QVERIFY2(looking.elapsed() < RosterStore::kLockWaitMs, qPrintable(QString::number(looking.elapsed())));

    // Another process is needed for the check, because POSIX file locks do not conflict within the
    // process that holds them.
    QProcess client;
    client.start(QStringLiteral("sqlcipher"), {QStringLiteral("-bail"), file.path()});
    QVERIFY2(client.waitForStarted(30000), qPrintable(client.errorString()));
    if (!key.isEmpty())
        client.write(QStringLiteral("PRAGMA key = '%1';\n").arg(key).toUtf8());
    // BEGIN IMMEDIATE asks for the write lock at once, and without a .timeout the client does not
    // wait for it. -bail then keeps the INSERT from running on its own outside a transaction.
    client.write("BEGIN IMMEDIATE;\nINSERT INTO 值班人员 VALUES ('外', NULL, NULL);\nCOMMIT;\n");
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(30000));
    QVERIFY2(client.readAllStandardError().contains("database is locked"), "the lock was let go");
    // Released only after the client has ended, so it cannot get the lock late. The last check
    // shows that its row was not stored.
    lock.release();
    QCOMPARE(file.rows(), QList<Person>({kAnna}));
}

void RosterStoreTest::countIsExactBeforeTheFirstRow()
{
    // Two of the people occur twice, so a count that merged equal rows would give 3.
    RosterFile file({kAnna, kBo, kChen, kAnna, kBo});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;
    QVERIFY(set.openTable(kRosterTable));
    // SQLite hands out rows one at a time and does not tell their number beforehand, so the set
    // must have worked it out before the cursor moves.
    QCOMPARE(set.recordCount(), 5);
    QCOMPARE(listPersons(set).value().size(), 5);
}

// The advance rule of the rotations (next, and the first again once past
// the last) on posts of three, one and no people.
void RosterStoreTest::cursorRules()
{
    // The staff are stored with other posts between them, so the rotation also shows that the
    // query filters and keeps the stored order.
    RosterFile file({{QStringLiteral("S1"), kStaffPost, kMan},
                     {QStringLiteral("L1"), kLeaderPost, kMan},
                     {QStringLiteral("S2"), kStaffPost, kWoman},
                     {QStringLiteral("X"), QStringLiteral("司机"), kMan},
                     {QStringLiteral("S3"), kStaffPost, kMan}});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;

    // The end is tested right after the move and before the next read. With three staff, the third
    // moveNext goes past S3 and moveFirst returns to S1, so seven reads end on S1. With no rows,
    // moveFirst finds nothing to return to and each read gives an empty text.
    auto rotation = [&](const QString& post, int reads) {
        QStringList seen;
        set.openQuery(QStringLiteral("select 姓名 from 值班人员 where 职务=? order by rowid"), post);
        for (int i = 0; i < reads; ++i) {
            seen << set.fieldText(kNameField);
            set.moveNext();
            if (set.isPastEnd())
                set.moveFirst();
        }
        return seen;
    };
    QCOMPARE(rotation(kStaffPost, 7), QStringList({"S1", "S2", "S3", "S1", "S2", "S3", "S1"}));
    QCOMPARE(rotation(kLeaderPost, 3), QStringList({"L1", "L1", "L1"}));
    QCOMPARE(rotation(QStringLiteral("无"), 2), QStringList({"", ""}));

    // moveNext past the end stays there; isPastEnd does not move.
    set.openQuery(QStringLiteral("select 姓名 from 值班人员 where 职务=?"), kLeaderPost);
    set.moveNext();
    QVERIFY(set.isPastEnd());
    set.moveNext();
    QVERIFY(set.isPastEnd());
    QCOMPARE(set.fieldText(kNameField), QString());
    set.moveFirst();
    QVERIFY(!set.isPastEnd());
    QCOMPARE(set.fieldText(kNameField), QStringLiteral("L1"));
    // A field the query does not have reads like a NULL one, so a misspelt name gives no error
    // here.
    QCOMPARE(set.fieldText(QStringLiteral("no such field")), QString());
}

void RosterStoreTest::closedSetBehavesAsEmpty()
{
    // A set never bound to a store must take every call made here without failing hard: the moves
    // do nothing and the writes return false.
    RecordSet unbound;
    QVERIFY(!unbound.openTable(kRosterTable));
    QCOMPARE(unbound.recordCount(), -1);
    QVERIFY(unbound.isPastEnd());
    unbound.moveNext();
    unbound.moveFirst();
    QCOMPARE(unbound.fieldText(kNameField), QString());
    QVERIFY(!unbound.addRow());
    QVERIFY(!unbound.saveRow());

    RosterFile file({kAnna});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;
    // This set is bound, but its query cannot be prepared. It must answer as the unbound one does.
    QVERIFY(!set.openQuery(QStringLiteral("select nothing from nowhere")));
    QCOMPARE(set.recordCount(), -1);
    QVERIFY(set.isPastEnd());
    QCOMPARE(set.fieldText(kNameField), QString());
}

void RosterStoreTest::queryBindsTheNameAsAParameter_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("apostrophe") << "O'Brien";
    QTest::newRow("double quote") << "\"张\"";
    QTest::newRow("percent and underscore") << "10%_";
    QTest::newRow("backslash") << "a\\b";
    // Pasted into the statement, this name would make the condition 姓名='x' or '1'='1', which is
    // true for both rows. Bound as a parameter it matches one.
    QTest::newRow("sql") << "x' or '1'='1";
}

void RosterStoreTest::queryBindsTheNameAsAParameter()
{
    QFETCH(QString, name);
    // The two rows differ in gender, so the value read at the end tells which of them was found.
    RosterFile file({{QStringLiteral("x"), kStaffPost, kMan}, {name, kStaffPost, kWoman}});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;
    QVERIFY(set.openQuery(QStringLiteral("select 性别 from 值班人员 where 姓名=? order by rowid"), name));
    QCOMPARE(set.recordCount(), 1);
    QCOMPARE(set.fieldText(kGenderField), kWoman);
}

void RosterStoreTest::emptyTextIsStoredAsNullAndNullReadsEmpty()
{
    RosterFile file;
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;
    QVERIFY(set.openTable(kRosterTable));
    QVERIFY(set.addRow());
    // Two spaces are text and must be stored untrimmed; only the empty values of the other two
    // fields become NULL.
    QVERIFY(set.setField(kNameField, QStringLiteral("  ")));
    QVERIFY(set.setField(kPostField, QString()));
    QVERIFY(set.setField(kGenderField, QStringLiteral("")));
    QVERIFY(set.saveRow());
    set.closeSet();
    // file.rows() shows a NULL as <NULL> while listPersons reads it as empty, so the two
    // comparisons together prove both halves of the rule.
    QCOMPARE(file.rows(), QList<Person>({{QStringLiteral("  "), "<NULL>", "<NULL>"}}));
    QCOMPARE(listPersons(set).value().value(0).person, Person({QStringLiteral("  "), "", ""}));
}

void RosterStoreTest::pendingRowIsSavedByTheNextAddRow()
{
    RosterFile file;
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;
    QVERIFY(set.openTable(kRosterTable));
    QVERIFY(set.addRow());
    set.setField(kNameField, QStringLiteral("一"));
    // setField changes only the pending row. The file goes from 0 rows to 1 at the second addRow,
    // and to 2 at saveRow, without which the last row would not be stored.
    QVERIFY(file.rows().isEmpty());
    QVERIFY(set.addRow());
    QCOMPARE(file.rows().size(), 1);
    set.setField(kNameField, QStringLiteral("二"));
    QVERIFY(set.saveRow());
    QCOMPARE(file.rows().size(), 2);
    QCOMPARE(file.rows().at(1).姓名, QStringLiteral("二"));
}

// An import appends a million rows through one set: the file takes them,
// the set's snapshot stays the rows it was opened with.
void RosterStoreTest::appendedRowsAreStoredNotKept()
{
    RosterFile file({kAnna, kBo});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;
    QVERIFY(set.openTable(kRosterTable));
    // Each addRow stores the row before it, so two new rows are in the file after the loop and the
    // third is still pending. saveRow brings the file to 2 + 3 = 5 rows, with 新2 at index 4.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(set.addRow());
        QVERIFY(set.setField(kNameField, QStringLiteral("新%1").arg(i)));
    }
    QVERIFY(set.saveRow());
    QCOMPARE(set.recordCount(), 2);
    // Appending has not moved the cursor either: it is still on the first row, and two moves take
    // it past the end of the two rows known at the open.
    QCOMPARE(set.fieldText(kNameField), kAnna.姓名);
    set.moveNext();
    set.moveNext();
    QVERIFY(set.isPastEnd());
    QCOMPARE(file.rows().size(), 5);
    QCOMPARE(file.rows().at(4).姓名, QStringLiteral("新2"));
}

void RosterStoreTest::failedSaveDiscardsOnlyThePendingRow()
{
    RosterFile file;
    // The NOT NULL rule is in the file and not in the set, so an empty name is turned down only
    // when the row is written.
    file.exec(QStringLiteral("DROP TABLE 值班人员;"
                             "CREATE TABLE 值班人员 (姓名 TEXT NOT NULL, 职务 TEXT, 性别 TEXT)"));
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;
    QVERIFY(set.openTable(kRosterTable));
    set.addRow();
    set.setField(kNameField, QStringLiteral("stored"));
    // This call stores the first row. The failure that follows must not take it back, hence the
    // one row at the end.
    set.addRow();
    set.setField(kNameField, QString()); // NULL, refused by the file
    QVERIFY(!set.saveRow());
    QVERIFY(set.saveRow()); // the refused row is gone, nothing is pending
    QCOMPARE(file.rows().size(), 1);
}

void RosterStoreTest::setFieldOfAMissingColumnFails()
{
    RosterFile file;
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;
    QVERIFY(set.openTable(kRosterTable));
    QVERIFY(!set.setField(kNameField, QStringLiteral("no row started")));
    QVERIFY(set.addRow());
    // Refusing an unknown column must leave the pending row usable: the name set next is stored
    // with it.
    QVERIFY(!set.setField(QStringLiteral("年龄"), QStringLiteral("30")));
    QVERIFY(set.setField(kNameField, QStringLiteral("甲")));
    QVERIFY(set.saveRow());
    QCOMPARE(file.rows(), QList<Person>({{QStringLiteral("甲"), "<NULL>", "<NULL>"}}));
}

void RosterStoreTest::saveWithNothingPendingSucceedsOnlyWhenOpen()
{
    RosterFile file;
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;
    // On a closed set false is the only honest answer, since true would tell the caller that its
    // row was stored.
    QVERIFY(!set.saveRow());
    QVERIFY(set.openTable(kRosterTable));
    QVERIFY(set.saveRow());
    QVERIFY(file.rows().isEmpty());
}

void RosterStoreTest::newRowsTakeTheFileDefaultsForOtherColumns()
{
    RosterFile file;
    file.exec(QStringLiteral("ALTER TABLE 值班人员 ADD COLUMN 备注 TEXT DEFAULT '无'"));
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;
    QVERIFY(set.openTable(kRosterTable));
    // Only the name is set. The INSERT has to leave out columns that were not set, because an
    // explicit NULL for 备注 would override its default.
    set.addRow();
    set.setField(kNameField, QStringLiteral("甲"));
    QVERIFY(set.saveRow());
    // The set has to be opened again to see the new row, as its snapshot does not take in appended
    // ones.
    QVERIFY(set.openTable(kRosterTable));
    QCOMPARE(set.fieldText(QStringLiteral("备注")), QStringLiteral("无"));
}

void RosterStoreTest::valuesReadAsText_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << "TEXT" << "'值班'" << "值班";
    QTest::newRow("null") << "TEXT" << "NULL" << "";
    QTest::newRow("integer") << "INTEGER" << "-42" << "-42";
    // The number does not fit in 32 bits. The column's TEXT affinity makes SQLite store it as
    // text, so it must come back digit for digit.
    QTest::newRow("integer in a text column") << "TEXT" << "13800138000" << "13800138000";
    // The declared type decides the decimals: four for REAL, eight for DOUBLE and NUMERIC, though
    // SQLite stores all three values as the same kind of number.
    QTest::newRow("single") << "REAL" << "1.5" << "1.5000";
    QTest::newRow("double") << "DOUBLE" << "2.25" << "2.25000000";
    QTest::newRow("decimal") << "NUMERIC" << "0.125" << "0.12500000";
    QTest::newRow("yes") << "BOOLEAN" << "1" << "TRUE";
    QTest::newRow("no") << "BIT" << "0" << "FALSE";
    QTest::newRow("date as text") << "DATETIME" << "'2015-12-28 08:30:00'" << "2015-12-28 08:30:00";
    QTest::newRow("date as julian day") << "DATE" << "2457384.5" << "2015-12-28 00:00:00";
    // The same midnight as the Julian day above: 1451260800 / 86400 = 16797 days, and 2440587.5,
    // the Julian day of 1970-01-01, plus 16797 gives 2457384.5.
    QTest::newRow("date as unix seconds") << "TIMESTAMP" << "1451260800" << "2015-12-28 00:00:00";
    QTest::newRow("blob") << "BLOB" << "x'00ff'" << "[BLOB]";
}

void RosterStoreTest::valuesReadAsText()
{
    QFETCH(QString, declared);
    QFETCH(QString, literal);
    QFETCH(QString, text);
    RosterFile file;
    // The literal goes into the statement as SQL and is not bound, so each data row decides for
    // itself whether a text, a number, a blob or NULL is stored.
    file.exec(QStringLiteral("CREATE TABLE t (v %1); INSERT INTO t VALUES (%2)").arg(declared, literal));
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;
    QVERIFY(set.openTable(QStringLiteral("t")));
    QCOMPARE(set.fieldText(QStringLiteral("v")), text);
}

void RosterStoreTest::listsInStoredOrderTiedToStoredRows()
{
    RosterFile file({kChen, kAnna, kBo});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;
    const QVector<ListedPerson> people = listPersons(set).value();
    QCOMPARE(names(people), QStringList({"陈", "安娜", "波"}));
    QCOMPARE(people[1].person, kAnna);
    // The row ids rise with the stored order and belong to one row each, which is what a later
    // deletion relies on.
    QVERIFY(people[0].rowId < people[1].rowId && people[1].rowId < people[2].rowId);
    // listPersons closes the set when it is done, so a caller has to open it again before using
    // it.
    QVERIFY(!set.isOpen());
}

void RosterStoreTest::deletesExactlyOnePersonOfASharedName()
{
    const Person annaLeader{kAnna.姓名, kLeaderPost, kWoman};
    RosterFile file({kAnna, kBo, annaLeader});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RosterStore& store = roster.store;
    RecordSet& set = roster.mainSet;
    const QVector<ListedPerson> people = listPersons(set).value();
    // Two rows have this name. A deletion by name would take the first 安娜 too and leave only 波, so
    // the row id has to decide.
    QCOMPARE(deleteListedPerson(store, people[2]), DeleteOutcome::Deleted);
    QCOMPARE(file.rows(), QList<Person>({kAnna, kBo}));
}

void RosterStoreTest::deleteAllEmptiesTheTable()
{
    RosterFile file({kAnna, kBo});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RosterStore& store = roster.store;
    QVERIFY(deleteAll(store));
    QVERIFY(file.rows().isEmpty());
    QVERIFY(deleteAll(store)); // an empty table clears too
}

void RosterStoreTest::deletionRefusedByTheTableFails_data()
{
    QTest::addColumn<QString>("refusal"); // SQL run on the file before it is opened
    // The two refusals come at different moments: SQLite rejects a DELETE on a view when the
    // statement is prepared, while the trigger aborts it as it runs. Both must end in the same
    // outcome.
    QTest::newRow("a view") << QStringLiteral(
        "ALTER TABLE 值班人员 RENAME TO 名单; CREATE VIEW 值班人员 AS SELECT * FROM 名单 ORDER BY rowid;");
    QTest::newRow("a trigger that refuses")
        << QStringLiteral("CREATE TRIGGER 不许删除 BEFORE DELETE ON 值班人员 BEGIN SELECT RAISE(ABORT, 'no'); END;");
}

// A table that cannot be deleted from is no sign that the list is out of date.
void RosterStoreTest::deletionRefusedByTheTableFails()
{
    QFETCH(QString, refusal);
    RosterFile file({kAnna, kBo});
    file.exec(refusal);
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    const QVector<ListedPerson> people = listPersons(roster.mainSet).value();
    // The list itself has to be readable, or the deletion would have no person to try.
    QCOMPARE(people.size(), 2);
    QCOMPARE(deleteListedPerson(roster.store, people[0]), DeleteOutcome::Failed);
    QCOMPARE(file.rows(), QList<Person>({kAnna, kBo}));
}

void RosterStoreTest::writeProtectedFileOpensButWritesFail()
{
    SKIP_UNLESS_PERMISSIONS_HOLD();
    RosterFile file({kAnna, kBo});
    // Protected before the store opens it, so the open itself has to manage without writing.
    file.writeProtect();
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RosterStore& store = roster.store;
    RecordSet& set = roster.mainSet;
    const QVector<ListedPerson> people = listPersons(set).value();
    QCOMPARE(people.size(), 2);
    QCOMPARE(deleteListedPerson(store, people[0]), DeleteOutcome::Failed);
    QVERIFY(!deleteAll(store));
    QVERIFY(set.openTable(kRosterTable));
    // addRow succeeds because no earlier row is pending and so nothing is written yet. The refusal
    // comes only at saveRow.
    QVERIFY(set.addRow());
    set.setField(kNameField, QStringLiteral("新"));
    QVERIFY(!set.saveRow());
    set.closeSet();
    QCOMPARE(file.rows(), QList<Person>({kAnna, kBo}));
}

QTEST_GUILESS_MAIN(RosterStoreTest)
#include "RosterStoreTest.moc"

// The roster store on real SQLCipher files: opening, the cursor rules of a
// record set, reading values as text, appending, and the deletions.

#include "roster/FieldText.h"
#include "roster/RecordSet.h"
#include "roster/RosterStore.h"
#include "roster/RosterTable.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

namespace {

const Person kAnna{QStringLiteral("安娜"), kStaffPost, kWoman};
const Person kBo{QStringLiteral("波"), kLeaderPost, kMan};
const Person kChen{QStringLiteral("陈"), kStaffPost, kMan};

QStringList names(const QVector<ListedPerson>& people)
{
    QStringList result;
    for (const ListedPerson& p : people)
        result << p.person.姓名;
    return result;
}

} // namespace

// Keeps no members: each test builds its own RosterFile and opens its own sets, so the slots can
// run alone or in another order. Qt Test pairs a slot with the one of the same name ending in
// _data and runs it once for each row added there.
class RosterStoreTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnlyAGoodFileWithItsKey_data();
    void opensOnlyAGoodFileWithItsKey();
    void aFileWithoutTheTableOpensButCannotBeListed();
    void opensAPlainFileWithAnEmptyPassword();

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

void RosterStoreTest::opensOnlyAGoodFileWithItsKey()
{
    QFETCH(QString, damage);
    QFETCH(bool, opens);
    // Every case starts from a good file with one person, and one change is made before the store
    // opens it, so a refusal can only come from that change.
    RosterFile file({kAnna});
    QString password = file.password();
    if (damage == QLatin1String("missing")) {
        QFile::remove(file.path());
    } else if (damage == QLatin1String("zero")) {
        QFile f(file.path());
        // Truncating on open already leaves zero bytes, and f closes at the end of the branch.
        // SQLite itself takes a zero-length file for a new, empty database, so the refusal
        // expected here has to come from the store.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    } else if (damage == QLatin1String("random")) {
        QFile f(file.path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray bytes(8192, '\0');
        for (char& b : bytes)
            b = char(QRandomGenerator::global()->bounded(256));
        f.write(bytes);
    } else if (damage == QLatin1String("directory")) {
        QFile::remove(file.path());
        // The file has to be removed first, because mkdir fails while a file holds the name.
        QVERIFY(QDir().mkdir(file.path()));
    } else if (damage == QLatin1String("password")) {
        password = QStringLiteral("kqt7.3");
    } else if (damage == QLatin1String("truncated")) {
        QFile f(file.path());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // 100 bytes are less than the smallest SQLite page (512), so not even the first page is
        // whole.
        f.resize(100);
    }

    RosterStore store;
    QCOMPARE(store.openStore(file.path(), password), opens);
    // A failed open must leave the store closed, so isOpen has to agree with the returned value.
    QCOMPARE(store.isOpen(), opens);
    // SQLite creates a missing database by default, so a refused open alone would not show that
    // the disk was left untouched.
    if (damage == QLatin1String("missing"))
        QVERIFY2(!QFile::exists(file.path()), "the store must never create the file");
}

void RosterStoreTest::aFileWithoutTheTableOpensButCannotBeListed()
{
    RosterFile file;
    // The file stays a readable database with its key and one table; what is gone is the roster
    // table. The failure therefore has to show up when listing, not when opening.
    file.exec(QStringLiteral("DROP TABLE 值班人员; CREATE TABLE other (x TEXT)"));
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RosterStore& store = roster.store;
    RecordSet& set = roster.mainSet;
    // The list comes back as an optional: no value means the table could not be read, which
    // differs from an empty list of people.
    QVERIFY(!listPersons(set));
    QVERIFY(!set.openTable(kRosterTable));
    QCOMPARE(set.recordCount(), -1);
    QVERIFY(!deleteAll(store));
}

void RosterStoreTest::opensAPlainFileWithAnEmptyPassword()
{
    RosterFile file({kAnna}, QString());
    RosterStore store;
    QVERIFY(store.openStore(file.path(), QString()));
    RosterStore keyed;
    // With a key, SQLCipher tries to decrypt pages that were never encrypted, so a plain file is
    // refused just like a wrong password.
    QVERIFY(!keyed.openStore(file.path(), kTestPassword));
}

void RosterStoreTest::countIsExactBeforeTheFirstRow()
{
    // Two names occur twice, so a count of distinct people would give 3 instead of 5.
    RosterFile file({kAnna, kBo, kChen, kAnna, kBo});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;
    QVERIFY(set.openTable(kRosterTable));
    // Read before any moveNext. SQLite does not tell the number of rows of a query in advance, so
    // the set must have found it out while opening.
    QCOMPARE(set.recordCount(), 5);
    QCOMPARE(listPersons(set).value().size(), 5);
}

// The advance rule of the rotations (next, and the first again once past
// the last) on posts of three, one and no people.
void RosterStoreTest::cursorRules()
{
    // The posts are interleaved and one person has a post that no rotation asks for, so the
    // results show both the filter and the stored order.
    RosterFile file({{QStringLiteral("S1"), kStaffPost, kMan},
                     {QStringLiteral("L1"), kLeaderPost, kMan},
                     {QStringLiteral("S2"), kStaffPost, kWoman},
                     {QStringLiteral("X"), QStringLiteral("司机"), kMan},
                     {QStringLiteral("S3"), kStaffPost, kMan}});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;

    // Opens the query afresh, so each rotation starts at the first match whatever the previous one
    // left behind. The number of reads is fixed by the caller, which also ends the loop when there
    // are no rows.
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
    // Seven reads over three rows: the moveNext after S3 goes past the end, moveFirst returns to
    // S1, and the seventh read is S1 for the third time.
    QCOMPARE(rotation(kStaffPost, 7), QStringList({"S1", "S2", "S3", "S1", "S2", "S3", "S1"}));
    QCOMPARE(rotation(kLeaderPost, 3), QStringList({"L1", "L1", "L1"}));
    // Without rows moveFirst has nowhere to go and the set stays past its end; reading there gives
    // empty text instead of failing.
    QCOMPARE(rotation(QStringLiteral("无"), 2), QStringList({"", ""}));

    // moveNext past the end stays there; isPastEnd does not move.
    set.openQuery(QStringLiteral("select 姓名 from 值班人员 where 职务=?"), kLeaderPost);
    // One row matches, so a single step is enough to pass the end.
    set.moveNext();
    QVERIFY(set.isPastEnd());
    set.moveNext();
    QVERIFY(set.isPastEnd());
    QCOMPARE(set.fieldText(kNameField), QString());
    set.moveFirst();
    QVERIFY(!set.isPastEnd());
    QCOMPARE(set.fieldText(kNameField), QStringLiteral("L1"));
    // An unknown column reads as empty text even on a valid row, so callers cannot tell a misspelt
    // field name from an empty value.
    QCOMPARE(set.fieldText(QStringLiteral("no such field")), QString());
}

void RosterStoreTest::closedSetBehavesAsEmpty()
{
    // Never bound to a store. The moves must do nothing, reads must give empty text, and the calls
    // that open or write must report failure.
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
    QVERIFY(!set.openQuery(QStringLiteral("select nothing from nowhere")));
    // The store is open here but the query failed. The count is -1, not 0, so a failed query can
    // be told from one that matched nobody.
    QCOMPARE(set.recordCount(), -1);
    QVERIFY(set.isPastEnd());
    QCOMPARE(set.fieldText(kNameField), QString());
}

void RosterStoreTest::queryBindsTheNameAsAParameter_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("apostrophe") << "O'Brien";
    QTest::newRow("double quote") << "\"张\"";
    // These are wildcards for LIKE only; the query compares with =, where they are ordinary
    // characters.
    QTest::newRow("percent and underscore") << "10%_";
    QTest::newRow("backslash") << "a\\b";
    // Pasted between quotes, this would turn the condition into 姓名='x' or '1'='1', which is true
    // for every row.
    QTest::newRow("sql") << "x' or '1'='1";
}

void RosterStoreTest::queryBindsTheNameAsAParameter()
{
    QFETCH(QString, name);
    // The other person is stored first and has the other gender, so a condition that matched too
    // much would give a count of 2 and read the wrong gender.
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
    // Two spaces are not empty text: they must be stored untrimmed, while the null and the empty
    // string below both become NULL.
    QVERIFY(set.setField(kNameField, QStringLiteral("  ")));
    QVERIFY(set.setField(kPostField, QString()));
    QVERIFY(set.setField(kGenderField, QStringLiteral("")));
    QVERIFY(set.saveRow());
    set.closeSet();
    QCOMPARE(file.rows(), QList<Person>({{QStringLiteral("  "), "<NULL>", "<NULL>"}}));
    // Reading turns NULL back into empty text, so above the set the two can no longer be told
    // apart.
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
    // addRow and setField only prepare the row; the file sees nothing until it is saved.
    QVERIFY(file.rows().isEmpty());
    QVERIFY(set.addRow());
    QCOMPARE(file.rows().size(), 1);
    set.setField(kNameField, QStringLiteral("二"));
    // No further addRow follows to save the last row, so a loop that appends must end with saveRow
    // or lose it.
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
    // The second and third addRow each save the row before; the saveRow after the loop stores 新2.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(set.addRow());
        QVERIFY(set.setField(kNameField, QStringLiteral("新%1").arg(i)));
    }
    QVERIFY(set.saveRow());
    // The file now holds 2 + 3 = 5 rows, but the set still counts the 2 it was opened with and its
    // cursor is still on the first. Seeing the new rows takes another openTable.
    QCOMPARE(set.recordCount(), 2);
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
    // NOT NULL on the name makes the file itself refuse a row, since empty text is written as
    // NULL.
    file.exec(QStringLiteral("DROP TABLE 值班人员;"
                             "CREATE TABLE 值班人员 (姓名 TEXT NOT NULL, 职务 TEXT, 性别 TEXT)"));
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;
    QVERIFY(set.openTable(kRosterTable));
    set.addRow();
    set.setField(kNameField, QStringLiteral("stored"));
    // Saves "stored" on its own, so the later refusal cannot take that row with it.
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
    // A failed setField does not spoil the pending row: the name set next is still saved.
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
    // The set is bound but no table is open, so success here would hide that nothing can be
    // written.
    QVERIFY(!set.saveRow());
    QVERIFY(set.openTable(kRosterTable));
    QVERIFY(set.saveRow());
    QVERIFY(file.rows().isEmpty());
}

void RosterStoreTest::newRowsTakeTheFileDefaultsForOtherColumns()
{
    RosterFile file;
    // SQLite applies a DEFAULT only to a column the INSERT leaves out; an explicit NULL would be
    // stored as NULL. Fields never set must therefore not be written as NULL.
    file.exec(QStringLiteral("ALTER TABLE 值班人员 ADD COLUMN 备注 TEXT DEFAULT '无'"));
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RecordSet& set = roster.mainSet;
    QVERIFY(set.openTable(kRosterTable));
    set.addRow();
    set.setField(kNameField, QStringLiteral("甲"));
    QVERIFY(set.saveRow());
    // Opened again because the set does not show rows appended through it.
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
    // A TEXT column converts the number to text when storing it, so it comes back digit for digit.
    QTest::newRow("integer in a text column") << "TEXT" << "13800138000" << "13800138000";
    // SQLite stores REAL and DOUBLE alike as 8-byte floats. Only the declared type can decide
    // between four decimals here and eight in the next row.
    QTest::newRow("single") << "REAL" << "1.5" << "1.5000";
    QTest::newRow("double") << "DOUBLE" << "2.25" << "2.25000000";
    QTest::newRow("decimal") << "NUMERIC" << "0.125" << "0.12500000";
    // SQLite has no boolean storage; the value is the integer 1, and the declared type makes it
    // read as TRUE.
    QTest::newRow("yes") << "BOOLEAN" << "1" << "TRUE";
    QTest::newRow("no") << "BIT" << "0" << "FALSE";
    QTest::newRow("date as text") << "DATETIME" << "'2015-12-28 08:30:00'" << "2015-12-28 08:30:00";
    // Julian days begin at noon, so the fraction .5 is midnight at the start of the day.
    QTest::newRow("date as julian day") << "DATE" << "2457384.5" << "2015-12-28 00:00:00";
    // The seconds are counted in UTC, and the expected midnight is UTC too: shifting to local time
    // would fail on machines in other zones.
    QTest::newRow("date as unix seconds") << "TIMESTAMP" << "1451260800" << "2015-12-28 00:00:00";
    QTest::newRow("blob") << "BLOB" << "x'00ff'" << "[BLOB]";
}

void RosterStoreTest::valuesReadAsText()
{
    QFETCH(QString, declared);
    QFETCH(QString, literal);
    QFETCH(QString, text);
    RosterFile file;
    // The literal is put into the SQL text on purpose: bound as a string, -42 or x'00ff' would
    // arrive as text and lose its storage type.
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
    // The row id ties a listed person to one stored row, and deletion relies on it; rising ids
    // confirm the stored order.
    QVERIFY(people[0].rowId < people[1].rowId && people[1].rowId < people[2].rowId);
    // Listing uses the set it is given and leaves it closed, so a caller must open it again before
    // reading or appending.
    QVERIFY(!set.isOpen());
}

void RosterStoreTest::deletesExactlyOnePersonOfASharedName()
{
    // Same name and gender as the first person, differing only in post.
    const Person annaLeader{kAnna.姓名, kLeaderPost, kWoman};
    RosterFile file({kAnna, kBo, annaLeader});
    OpenedRoster roster;
    QVERIFY(roster.open(file));
    RosterStore& store = roster.store;
    RecordSet& set = roster.mainSet;
    const QVector<ListedPerson> people = listPersons(set).value();
    // Deleting by name would remove two rows here. The first 安娜 has to survive, so the listed
    // entry must lead to its own row.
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
    // A view can be read like the table, so listing works, but SQLite refuses a DELETE on a view
    // that has no INSTEAD OF trigger.
    QTest::newRow("a view") << QStringLiteral(
        "ALTER TABLE 值班人员 RENAME TO 名单; CREATE VIEW 值班人员 AS SELECT * FROM 名单 ORDER BY rowid;");
    // RAISE(ABORT) makes the DELETE end in an error and undoes its changes.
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
    QCOMPARE(people.size(), 2);
    QCOMPARE(deleteListedPerson(roster.store, people[0]), DeleteOutcome::Failed);
    QCOMPARE(file.rows(), QList<Person>({kAnna, kBo}));
}

void RosterStoreTest::writeProtectedFileOpensButWritesFail()
{
    // File permissions do not stop every account, root for one; writes would then succeed and the
    // checks below would mean nothing.
    SKIP_UNLESS_PERMISSIONS_HOLD();
    RosterFile file({kAnna, kBo});
    // Comes after the constructor, which still has to write the two people into the file.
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
    // Starting a row succeeds even here because nothing is written yet; the failure appears only
    // at saveRow, so its result must be checked.
    QVERIFY(set.addRow());
    set.setField(kNameField, QStringLiteral("新"));
    QVERIFY(!set.saveRow());
    set.closeSet();
    QCOMPARE(file.rows(), QList<Person>({kAnna, kBo}));
}

// The store needs no widgets, so this main creates only a QCoreApplication and the test runs
// without a display.
QTEST_GUILESS_MAIN(RosterStoreTest)
#include "RosterStoreTest.moc"

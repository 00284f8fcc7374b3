// Where the roster lies, on real folders: beside the program where it
// always was, in the user's data folder where the program's folder is none
// of the user's; and the user's first start there, which prepares an empty
// roster and never replaces a file that is there.

#include "app/EarlyRosterOpen.h"
#include "app/ProgramStart.h"
#include "app/RosterLocation.h"
#include "keyring/DatabasePassword.h"
#include "roster/NewRosterFile.h"
#include "roster/RecordSet.h"
#include "roster/RosterStore.h"
#include "roster/RosterTable.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Leaves an empty file at the path; opening it write-only also cuts an existing one to nothing.
void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

int modeOf(const QString& path)
{
    // The mask drops the file type and keeps the permission bits: 0100600 becomes 0600. A failed
    // stat gives -1, which equals no mode, so a missing file fails the comparison.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The start-up's open of the file, as the program begins it.
EarlyRosterOpen::Result openAsAtStart(const RosterLocation& where)
{
    // finish() waits for the worker, so the callers see an open that has ended, whether it worked
    // or not.
    return ProgramStart::startRosterOpen(where.path, where.prepareWhenMissing)->finish();
}

} // namespace

class RosterLocationTest : public QObject {
    Q_OBJECT

private slots:
    // With a password set here the look-up does not depend on the secret store of the machine
    // running the test.
    void init() { DatabasePassword::setForTests(kTestPassword); }
    void cleanup() { DatabasePassword::setForTests(std::nullopt); }

    void locationByTheProgramsFolder_data();
    void locationByTheProgramsFolder();
    void systemFolderNeverHoldsTheRoster();
    void dataHomeFromTheEnvironment();
    void firstStartPreparesAPrivateEmptyRoster();
    void laterStartsOpenTheSameRoster();
    void fileThatIsThereIsNeverReplaced_data();
    void fileThatIsThereIsNeverReplaced();
    void dataFolderThatCannotBeMadeFailsTheOpen();
};

void RosterLocationTest::locationByTheProgramsFolder_data()
{
    // The roster lies beside the program if its folder is writable or already holds one; only the
    // row with both false leads to the data folder.
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("holdsRoster");
    QTest::addColumn<bool>("beside");
    QTest::newRow("writable, no roster: beside, as always") << true << false << true;
    QTest::newRow("writable, a roster") << true << true << true;
    QTest::newRow("read-only, a roster") << false << true << true;
    QTest::newRow("read-only, no roster: the data folder") << false << false << false;
}

void RosterLocationTest::locationByTheProgramsFolder()
{
    QFETCH(bool, writable);
    QFETCH(bool, holdsRoster);
    QFETCH(bool, beside);
    // Root can write whatever the mode bits say, so the read-only rows would prove nothing there.
    if (!writable)
        SKIP_UNLESS_PERMISSIONS_HOLD();
    QTemporaryDir program;
    QTemporaryDir data;
    // Has to come before the folder loses its write permission, as a file can't be created in it
    // afterwards.
    if (holdsRoster)
        touch(program.filePath(kRosterFileName));
    if (!writable)
        QVERIFY(QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner));

    const RosterLocation where = rosterLocation(program.path(), data.path());
    // Write permission comes back before the first check: a failed check leaves the function at
    // once, and the temporary folder could then not be emptied.
    QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (beside) {
        // Only the bare name, without a folder: it is resolved against the working directory,
        // which prepareProcess() sets to the program's folder.
        QCOMPARE(where.path, kRosterFileName);
        QVERIFY(!where.prepareWhenMissing);
    } else {
        QCOMPARE(where.path, data.filePath(QStringLiteral("duty-roster/值班人员.db")));
        QVERIFY(where.prepareWhenMissing);
    }
}

// Not even root keeps a roster in the system's folders.
void RosterLocationTest::systemFolderNeverHoldsTheRoster()
{
    QTemporaryDir data;
    // The cases further down pass this same folder to be sent to the data folder, with no need to
    // change permissions.
    const RosterLocation where = rosterLocation(QStringLiteral("/usr/lib/duty-roster"), data.path());
    QCOMPARE(where.path, data.filePath(QStringLiteral("duty-roster/值班人员.db")));
    QVERIFY(where.prepareWhenMissing);
}

void RosterLocationTest::dataHomeFromTheEnvironment()
{
    // A null value means the variable was not set, which differs from set but empty; the last step
    // puts it back only if it was set.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    const QString fallback = QDir::homePath() + QStringLiteral("/.local/share");
    qputenv("XDG_DATA_HOME", "/srv/家/data");
    QCOMPARE(userDataHome(), QStringLiteral("/srv/家/data"));
    // A relative path is treated like an unset variable and gives the folder under the user's
    // home.
    qputenv("XDG_DATA_HOME", "relative/data");
    QCOMPARE(userDataHome(), fallback);
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(userDataHome(), fallback);
    if (!saved.isNull())
        qputenv("XDG_DATA_HOME", saved);
}

void RosterLocationTest::firstStartPreparesAPrivateEmptyRoster()
{
    QTemporaryDir data;
    // Neither level of this path exists yet, so the preparation has to make the whole chain of
    // folders.
    const QString home = data.filePath(QStringLiteral("用户/share"));
    const RosterLocation where = rosterLocation(QStringLiteral("/usr/lib/duty-roster"), home);
    EarlyRosterOpen::Result opened = openAsAtStart(where);
    QCOMPARE(opened.password, DatabasePassword::Outcome::Stored);
    RosterStore store;
    QVERIFY(store.adopt(std::move(opened.connection)));
    RecordSet set;
    store.bindRecordSets({&set});
    const auto people = listPersons(set);
    QVERIFY(people);
    // An empty list is a successful answer: the table exists and has no rows. A failed listing
    // would have stopped at the check before.
    QVERIFY(people->isEmpty());

    const QString folder = home + QStringLiteral("/duty-roster");
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(where.path), 0600);
    // Nothing else is left in the folder: no half-made file, no journal.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{kRosterFileName});
}

void RosterLocationTest::laterStartsOpenTheSameRoster()
{
    QTemporaryDir data;
    const RosterLocation where = rosterLocation(QStringLiteral("/usr/lib/duty-roster"), data.path());
    {
        // The inner scope ends the first store before the second start, so the person found later
        // must have come from the file.
        RosterStore store;
        QVERIFY(store.adopt(openAsAtStart(where).connection));
        QVERIFY(store.execute(QStringLiteral("INSERT INTO 值班人员 VALUES ('张三', '值班人员', '男')")));
    }
    RosterStore store;
    QVERIFY(store.adopt(openAsAtStart(where).connection));
    RecordSet set;
    store.bindRecordSets({&set});
    const auto people = listPersons(set);
    QVERIFY(people);
    QCOMPARE(people->size(), 1);
    QCOMPARE(people->first().person.姓名, QStringLiteral("张三"));
}

// A file that cannot be opened (empty, no database at all, another key) is
// reported as ever, and left exactly as it is.
void RosterLocationTest::fileThatIsThereIsNeverReplaced_data()
{
    QTest::addColumn<QString>("kind");
    // SQLite by itself takes a file of zero bytes for a new, empty database, so this row needs the
    // open to refuse more than SQLite does.
    QTest::newRow("empty") << "empty";
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("another key") << "other key";
}

void RosterLocationTest::fileThatIsThereIsNeverReplaced()
{
    QFETCH(QString, kind);
    QTemporaryDir data;
    const RosterLocation where = rosterLocation(QStringLiteral("/usr/lib/duty-roster"), data.path());
    // Neither way of making the file below is relied on to create its folder.
    QVERIFY(QDir().mkpath(QFileInfo(where.path).absolutePath()));
    if (kind == QLatin1String("other key")) {
        QVERIFY(createRosterFile(where.path, QStringLiteral("another-key")));
    } else {
        QFile f(where.path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // For the "empty" kind nothing is written. The file object closes at the end of this
        // block, so the bytes are on disk before they are read back.
        if (kind == QLatin1String("garbage"))
            f.write(QByteArray(4096, 'x'));
    }
    QFile before(where.path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();

    // The result is a temporary and gone after this statement, so the file is compared once the
    // attempt is completely over.
    QVERIFY(!openAsAtStart(where).connection.isOpen());
    QFile after(where.path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
}

void RosterLocationTest::dataFolderThatCannotBeMadeFailsTheOpen()
{
    QTemporaryDir data;
    // The data folder's place is taken by a plain file.
    touch(data.filePath(QStringLiteral("share")));
    // A folder can't be made below a plain file, not even by root, so this case needs no
    // permission check.
    const RosterLocation where = rosterLocation(QStringLiteral("/usr/lib/duty-roster"), data.filePath("share"));
    QVERIFY(!openAsAtStart(where).connection.isOpen());
    // The failed start must not have cleared the obstacle away to make room for its folder.
    QVERIFY(QFileInfo(data.filePath(QStringLiteral("share"))).isFile());
}

QTEST_MAIN(RosterLocationTest)
#include "RosterLocationTest.moc"

// The roster file shared with other programs, on real files: a write lock
// held elsewhere for less and for longer than the store waits, two programs
// adding at once, a listed person whose stored row changed elsewhere (also
// the chosen one, its row id taken by a newcomer), the list brought up to
// date after the program's own additions, and a refresh that cannot read
// the store. Every case checks the file afterwards and what the list shows.

#include "app/MainWindow.h"
#include "import/RosterImport.h"
#include "keyring/DatabasePassword.h"
#include "roster/AddPersonDialog.h"
#include "tests/import/FakeWorkbookDatabase.h"
#include "tests/schedule/ScheduleFixture.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalWindow.h"
#include "tests/support/TableTexts.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

const Person kZhang{QStringLiteral("张三"), kStaffPost, kMan};
const Person kLi{QStringLiteral("李四"), kLeaderPost, kWoman};
const Person kWang{QStringLiteral("王五"), kStaffPost, kMan};

const QString kClearQuestion = QStringLiteral("这将删除所有记录，并且不能恢复，是否确定删除");
const QString kRefreshFailed = QStringLiteral("读取人员表失败！列表未能刷新，仍显示上次读取的人员。");
const QString kOutOfDate = QStringLiteral("人员列表已过期！所选人员已在别处被修改或删除，未删除任何人员。列表将重新载入。");

// Well inside the store's wait, and long enough that the action surely
// meets the lock.
constexpr auto kShortHold = 1000ms;

QStringList names(const QList<Person>& people)
{
    QStringList result;
    for (const Person& p : people)
        result << p.姓名;
    return result;
}

void selectRow(MainWindow& w, int row)
{
    QTableView* list = w.超级列表框1;
    const QRect cell = cellRect(list, row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

// Adds 王五 through the real add dialog: name typed, then "确定".
void addThroughTheDialog(MainWindow& w)
{
    whileModal(
        [](QWidget* modal) {
            auto* dialog = qobject_cast<AddPersonDialog*>(modal);
            if (!dialog)
                return;
            commitInputText(dialog->编辑框_姓名, kWang.姓名);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("按钮_确定")), Qt::LeftButton);
        },
        [&] { QTest::mouseClick(w.按钮_添加, Qt::LeftButton); }, LeftOpen::IsClosed);
}

// Imports 王五 from a sheet in memory into the window's store.
void importIntoTheWindow(MainWindow& w)
{
    FakeWorkbookDatabase sheet({{SheetValue::ofText(kWang.姓名), SheetValue::ofText(kWang.职务),
                                 SheetValue::ofText(kWang.性别)}});
    CommonDialog dialog;
    FileDialogHook::setResponder([](const FileDialogRequest&) { return QStringLiteral("/data/人员.xls"); });
    const RosterFileCheck fileCheck(w.数据库连接, [] {});
    RosterImport(dialog, sheet, w.数据库连接, w.记录集_主, fileCheck, [&w] { w.refreshRoster(); }).onImportClicked();
    FileDialogHook::clear();
}

// Another program (a real process) adds PREFIX1 … PREFIXcount to the file;
// true once it stored them all.
bool addElsewhere(const RosterFile& file, const QString& prefix, int count)
{
    QProcess writer;
    writer.start(QStringLiteral(ROSTER_WRITER), {file.path(), prefix, QString::number(count), file.password()});
    if (!writer.waitForStarted(30000) || !writer.waitForReadyRead(30000) || writer.readLine() != "ready\n")
        return false;
    writer.write("go\n");
    return writer.waitForFinished(30000) && writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0;
}

} // namespace

class SharedRosterFileTest : public QObject {
    Q_OBJECT

private slots:
    void init() { useTestSeams(); }
    void cleanup() { resetTestSeams(); }

    void actionsWaitForALockHeldElsewhere_data();
    void actionsWaitForALockHeldElsewhere();
    void twoProgramsAddingAtOnceStoreEveryone();
    void deleteTakesOnlyTheListedPerson_data();
    void deleteTakesOnlyTheListedPerson();
    void eachSaveOfTheAddDialogWaitsItsOwn();
    void choiceStaysWithThePersonChosen_data();
    void choiceStaysWithThePersonChosen();
    void listReadsOnlyTheOwnAdditions_data();
    void listReadsOnlyTheOwnAdditions();
    void failedRefreshKeepsTheList_data();
    void failedRefreshKeepsTheList();
    void listFollowsAnotherProgramsAdds_data();
    void listFollowsAnotherProgramsAdds();
};

void SharedRosterFileTest::actionsWaitForALockHeldElsewhere_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("heldLonger");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("stored");
    const QStringList before{"张三", "李四"};
    const QStringList added{"张三", "李四", "王五"};
    QTest::newRow("start-up, short lock") << "start-up" << false << QStringList() << before;
    QTest::newRow("add, short lock") << "add" << false << QStringList() << added;
    QTest::newRow("delete, short lock") << "delete" << false << QStringList() << QStringList({"张三"});
    QTest::newRow("clear, short lock") << "clear" << false << QStringList({kClearQuestion}) << QStringList();
    QTest::newRow("import, short lock") << "import" << false << QStringList({"导入结束！"}) << added;
    // Busy is not damaged: the start-up's wait box comes up, here cancelled.
    QTest::newRow("start-up, long lock") << "start-up" << true << QStringList() << before;
    QTest::newRow("add, long lock") << "add" << true << QStringList({"添加值班人员失败！"}) << before;
    QTest::newRow("delete, long lock") << "delete" << true << QStringList({"删除失败！"}) << before;
    QTest::newRow("clear, long lock") << "clear" << true << QStringList({kClearQuestion, "删除失败！"}) << before;
    QTest::newRow("import, long lock") << "import" << true << QStringList({"导入失败！"}) << before;
}

// Another program holds the write lock (BEGIN EXCLUSIVE) while the user
// acts. Released within the store's wait, the action goes through without a
// word; held longer, the action fails with its own message after the wait,
// and neither file nor list loses anyone.
void SharedRosterFileTest::actionsWaitForALockHeldElsewhere()
{
    QFETCH(QString, action);
    QFETCH(bool, heldLonger);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, stored);
    RosterFile file({kZhang, kLi});
    ScriptedMessages shown({kResultYes});
    std::unique_ptr<MainWindow> w;
    if (action != QLatin1String("start-up")) {
        w = startMainWindow(file);
        QVERIFY(w);
    }

    HeldLock lock(file);
    QElapsedTimer sinceLocked;
    sinceLocked.start();
    if (!heldLonger)
        lock.releaseAfter(kShortHold);
    QElapsedTimer acting;
    acting.start();
    bool opened = true;
    if (action == QLatin1String("start-up")) {
        QTimer cancelWait;
        QObject::connect(&cancelWait, &QTimer::timeout, [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QProgressDialog*>(top); box && box->isVisible())
                    box->findChild<QAbstractButton*>()->click();
        });
        cancelWait.start(20);
        w = std::make_unique<MainWindow>();
        opened = prepareMainWindow(*w, file.path());
    } else if (action == QLatin1String("add")) {
        addThroughTheDialog(*w);
    } else if (action == QLatin1String("delete")) {
        selectRow(*w, 1);
        QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
    } else if (action == QLatin1String("clear")) {
        QTest::mouseClick(w->按钮_清空, Qt::LeftButton);
    } else {
        importIntoTheWindow(*w);
    }
    const qint64 actedMs = acting.elapsed();
    const qint64 lockedMs = sinceLocked.elapsed();
    lock.release();

    QCOMPARE(shown.texts(), messages);
    for (const ShownMessage& m : std::as_const(shown.shown))
        QCOMPARE(m.caption, m.text == kClearQuestion ? QStringLiteral("删除确认") : QStringLiteral("信息："));
    QCOMPARE(file.integrityCheck(), QStringLiteral("ok"));
    QCOMPARE(names(file.rows()), stored);
    if (heldLonger) {
        QVERIFY2(actedMs >= RosterStore::kLockWaitMs, qPrintable(QString::number(actedMs)));
        QCOMPARE(opened, action != QLatin1String("start-up"));
        if (opened)
            QCOMPARE(columnTexts(w->超级列表框1), QStringList({"张三", "李四"}));
    } else {
        // The action could not end before the other program let go.
        QVERIFY2(lockedMs >= qint64(kShortHold.count()), qPrintable(QString::number(lockedMs)));
        QVERIFY(opened);
        QCOMPARE(columnTexts(w->超级列表框1), stored);
    }
}

// Two programs (real processes) append 1,000 people each at the same time,
// one by one as the add dialog does, while this one starts again and again
// on the same file. Every person is stored once, no add fails, and every
// start opens with a list the store really held.
// The file lies in memory: on a disk that other work keeps busy, one
// commit can wait seconds for the disk while holding the lock, and then a
// second program's add fails after its wait, rightly, whatever the wait does
// to find the gaps between another program's writes.
void SharedRosterFileTest::twoProgramsAddingAtOnceStoreEveryone()
{
    constexpr int kEach = 1000;
    const QStringList prefixes{QStringLiteral("甲"), QStringLiteral("乙")};
    const RosterFile file(QStringLiteral("/dev/shm"), {});
    QList<QProcess*> writers;
    for (const QString& prefix : prefixes) {
        auto* p = new QProcess(this);
        p->start(QStringLiteral(ROSTER_WRITER), {file.path(), prefix, QString::number(kEach)});
        writers << p;
    }
    for (QProcess* p : std::as_const(writers)) {
        QVERIFY2(p->waitForStarted(30000), qPrintable(p->errorString()));
        while (!p->canReadLine())
            QVERIFY2(p->waitForReadyRead(30000), "a writer did not get ready");
        QCOMPARE(p->readLine(), QByteArray("ready\n"));
    }
    for (QProcess* p : std::as_const(writers)) {
        p->write("go\n");
        QVERIFY(p->waitForBytesWritten(30000));
    }

    ScriptedMessages shown;
    int starts = 0;
    const auto writing = [&] {
        QCoreApplication::processEvents();
        return std::any_of(writers.begin(), writers.end(),
                           [](QProcess* p) { return p->state() != QProcess::NotRunning; });
    };
    do {
        MainWindow w;
        QVERIFY2(prepareMainWindow(w, file.path()), "a start during the writes failed");
        // Each program's people appear in the order it added them, and
        // only whole rows appear.
        for (const QString& prefix : prefixes) {
            QStringList expected, seen;
            for (const QString& name : columnTexts(w.超级列表框1))
                if (name.startsWith(prefix))
                    seen << name;
            for (int i = 1; i <= seen.size(); ++i)
                expected << prefix + QString::number(i);
            QCOMPARE(seen, expected);
        }
        ++starts;
    } while (writing());
    QVERIFY(shown.shown.isEmpty());

    for (QProcess* p : std::as_const(writers)) {
        if (p->state() != QProcess::NotRunning)
            QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->readAllStandardError(), QByteArray());
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }
    QCOMPARE(file.integrityCheck(), QStringLiteral("ok"));
    const QList<Person> rows = file.rows();
    QCOMPARE(rows.size(), 2 * kEach);
    for (const QString& prefix : prefixes) {
        QStringList expected, stored;
        for (int i = 1; i <= kEach; ++i)
            expected << prefix + QString::number(i);
        for (const Person& p : rows)
            if (p.姓名.startsWith(prefix))
                stored << p.姓名;
        QCOMPARE(stored, expected);
    }
    auto w = startMainWindow(file);
    QVERIFY(w);
    QCOMPARE(w->rosterCount(), 2 * kEach);
    qInfo("%d starts while the two programs wrote", starts);
}

void SharedRosterFileTest::deleteTakesOnlyTheListedPerson_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QStringList>("storedAfter");
    const QStringList eight{"人1", "人2", "人3", "人4", "人5", "人6", "人7", "人8"};
    QTest::newRow("unchanged, with an empty field") << "" << true << eight;
    QTest::newRow("deleted, its row id taken by Q")
        << "DELETE FROM 值班人员 WHERE 姓名 = '人9'; INSERT INTO 值班人员 VALUES ('Q', '值班人员', '男')" << false
        << eight + QStringList{"Q"};
    QTest::newRow("deleted") << "DELETE FROM 值班人员 WHERE 姓名 = '人9'" << false << eight;
    QTest::newRow("renamed") << "UPDATE 值班人员 SET 姓名 = '人九' WHERE 姓名 = '人9'" << false
                             << eight + QStringList{"人九"};
    QTest::newRow("other post") << "UPDATE 值班人员 SET 职务 = '值班领导' WHERE 姓名 = '人9'" << false
                                << eight + QStringList{"人9"};
    QTest::newRow("gender given") << "UPDATE 值班人员 SET 性别 = '女' WHERE 姓名 = '人9'" << false
                                  << eight + QStringList{"人9"};
}

// The list shows 人1 … 人9 (人9 last, without a gender); elsewhere 人9's
// row changes before "删除" on 人9. Only the unchanged row is deleted;
// otherwise nothing is, the user is told, and the list shows the store.
void SharedRosterFileTest::deleteTakesOnlyTheListedPerson()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, deleted);
    QFETCH(QStringList, storedAfter);
    QList<Person> people;
    for (int i = 1; i <= 8; ++i)
        people << Person{QStringLiteral("人%1").arg(i), kStaffPost, kMan};
    people << Person{QStringLiteral("人9"), kStaffPost, QString()};
    RosterFile file(people);
    ScriptedMessages shown;
    auto w = startMainWindow(file);
    QVERIFY(w);
    QCOMPARE(w->rosterCount(), 9);
    OpenedRoster other;
    QVERIFY(other.open(file));
    const qint64 listedRowId = listPersons(other.mainSet).value().last().rowId;
    if (!elsewhere.isEmpty())
        file.exec(elsewhere);
    if (elsewhere.contains(QLatin1String("'Q'")))
        QCOMPARE(listPersons(other.mainSet).value().last().rowId, listedRowId); // the row id was reused

    selectRow(*w, 8);
    QTest::mouseClick(w->按钮_删除, Qt::LeftButton);

    QCOMPARE(shown.texts(), deleted ? QStringList() : QStringList({kOutOfDate}));
    QCOMPARE(file.integrityCheck(), QStringLiteral("ok"));
    QCOMPARE(names(file.rows()), storedAfter);
    QCOMPARE(columnTexts(w->超级列表框1), storedAfter);
    if (!deleted && elsewhere.contains(QLatin1String("职务")))
        QCOMPARE(columnTexts(w->超级列表框1, 1).last(), kLeaderPost);
}

// Another program holds the write lock while the add dialog is open:
// 保存并新增 fails after the whole wait, and the 确定 that follows in the
// same dialog waits as long again before it fails too.
void SharedRosterFileTest::eachSaveOfTheAddDialogWaitsItsOwn()
{
    RosterFile file({kZhang, kLi});
    ScriptedMessages shown;
    auto w = startMainWindow(file);
    QVERIFY(w);
    HeldLock lock(file);
    QList<qint64> pressMs;
    whileModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<AddPersonDialog*>(modal);
            if (!dialog)
                return;
            commitInputText(dialog->编辑框_姓名, kWang.姓名);
            for (QPushButton* button : {dialog->按钮_保存并新增, dialog->按钮_确定}) {
                QElapsedTimer pressed;
                pressed.start();
                QTest::mouseClick(button, Qt::LeftButton);
                pressMs << pressed.elapsed();
                // The program waits for the user again, as a real message
                // box does before it is answered.
                QEventLoop idle;
                QTimer::singleShot(10, &idle, &QEventLoop::quit);
                idle.exec();
            }
        },
        [&] { QTest::mouseClick(w->按钮_添加, Qt::LeftButton); }, LeftOpen::IsClosed);
    lock.release();

    QCOMPARE(shown.texts(), QStringList({"添加值班人员失败！", "添加值班人员失败！"}));
    QCOMPARE(pressMs.size(), 2);
    for (const qint64 ms : std::as_const(pressMs))
        QVERIFY2(ms >= RosterStore::kLockWaitMs, qPrintable(QString::number(ms)));
    QCOMPARE(names(file.rows()), QStringList({"张三", "李四"}));
    QCOMPARE(columnTexts(w->超级列表框1), QStringList({"张三", "李四"}));
}

void SharedRosterFileTest::choiceStaysWithThePersonChosen_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("chosenRow"); // -1: no choice left
    QTest::addColumn<QStringList>("afterDelete");
    QTest::newRow("deleted, its row id taken by Q")
        << "DELETE FROM 值班人员 WHERE 姓名 = '人3'; INSERT INTO 值班人员 VALUES ('Q', '值班人员', '男')"
        << QStringList{"人1", "人2", "Q"} << -1 << QStringList{"人1", "人2", "Q"};
    QTest::newRow("renamed") << "UPDATE 值班人员 SET 姓名 = '人三' WHERE 姓名 = '人3'"
                             << QStringList{"人1", "人2", "人三"} << -1 << QStringList{"人1", "人2", "人三"};
    QTest::newRow("someone added after") << "INSERT INTO 值班人员 VALUES ('Z', '值班人员', '男')"
                                         << QStringList{"人1", "人2", "人3", "Z"} << 2
                                         << QStringList{"人1", "人2", "Z"};
    QTest::newRow("someone before deleted") << "DELETE FROM 值班人员 WHERE 姓名 = '人1'"
                                            << QStringList{"人2", "人3"} << 1 << QStringList{"人2"};
}

// 人3, the last listed, is chosen; another connection changes the file and
// the list follows by itself. The choice stays with 人3 while the same
// stored row holds them; otherwise there is none, and "删除" deletes no one.
void SharedRosterFileTest::choiceStaysWithThePersonChosen()
{
    QFETCH(QString, elsewhere);
    QFETCH(QStringList, listed);
    QFETCH(int, chosenRow);
    QFETCH(QStringList, afterDelete);
    RosterFile file({{QStringLiteral("人1"), kStaffPost, kMan},
                     {QStringLiteral("人2"), kStaffPost, kMan},
                     {QStringLiteral("人3"), kStaffPost, kMan}});
    ScriptedMessages shown;
    auto w = startMainWindow(file);
    QVERIFY(w);
    selectRow(*w, 2);

    file.exec(elsewhere);
    QTRY_COMPARE_WITH_TIMEOUT(columnTexts(w->超级列表框1), listed, 10000);
    const QModelIndexList selected = selectedCells(w->超级列表框1);
    if (chosenRow < 0) {
        QVERIFY(selected.isEmpty());
    } else {
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected[0].row(), chosenRow);
    }

    QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
    QVERIFY(shown.shown.isEmpty());
    QCOMPARE(names(file.rows()), afterDelete);
    QCOMPARE(columnTexts(w->超级列表框1), afterDelete);
}

void SharedRosterFileTest::listReadsOnlyTheOwnAdditions_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<bool>("readWhole");
    QTest::newRow("nobody else wrote") << "" << false;
    QTest::newRow("another program added") << "INSERT INTO 值班人员 VALUES ('Z', '值班人员', '男')" << true;
    QTest::newRow("another program deleted") << "DELETE FROM 值班人员 WHERE 姓名 = '张三'" << true;
    QTest::newRow("the last listed deleted here, its row id taken") << "own delete" << false;
}

// After an import, the list shows what the file holds. Only where another
// program wrote since the list was read is the roster read whole again.
void SharedRosterFileTest::listReadsOnlyTheOwnAdditions()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, readWhole);
    RosterFile file({kZhang, kLi});
    ScriptedMessages shown;
    auto w = startMainWindow(file);
    QVERIFY(w);
    if (elsewhere == u"own delete") {
        selectRow(*w, 1);
        QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
    } else if (!elsewhere.isEmpty()) {
        file.exec(elsewhere);
    }

    {
        StatementCounter wholeReads(w->数据库连接.handle(), QStringLiteral("FROM \"值班人员\" ORDER BY rowid"));
        importIntoTheWindow(*w);
        QCOMPARE(wholeReads.count(), readWhole ? 1 : 0);
    }
    QCOMPARE(shown.texts(), QStringList({"导入结束！"}));
    QCOMPARE(columnTexts(w->超级列表框1), names(file.rows()));
    QCOMPARE(columnTexts(w->超级列表框1, 1).last(), kWang.职务);
}

void SharedRosterFileTest::failedRefreshKeepsTheList_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("locked longer than the wait") << "lock";
    QTest::newRow("table dropped elsewhere") << "drop";
}

// The list shows 张三 and 李四; elsewhere 王五 is added, then the store
// cannot be read. The refresh keeps the list as it was and says so.
void SharedRosterFileTest::failedRefreshKeepsTheList()
{
    QFETCH(QString, failure);
    RosterFile file({kZhang, kLi});
    ScriptedMessages shown;
    auto w = startMainWindow(file);
    QVERIFY(w);
    selectRow(*w, 1);
    file.append({kWang});
    std::optional<HeldLock> lock;
    if (failure == QLatin1String("lock"))
        lock.emplace(file);
    else
        file.exec(QStringLiteral("DROP TABLE 值班人员"));

    w->refreshRoster();

    QCOMPARE(shown.shown, QList<ShownMessage>({{kRefreshFailed, kButtonsOk, QStringLiteral("信息：")}}));
    QCOMPARE(columnTexts(w->超级列表框1), QStringList({"张三", "李四"}));
    QCOMPARE(columnTexts(w->超级列表框1, 1), QStringList({kStaffPost, kLeaderPost}));
    QCOMPARE(w->rosterCount(), 2);
    const QModelIndexList selected = selectedCells(w->超级列表框1);
    QVERIFY(selected.size() == 1 && selected[0].row() == 1);
    lock.reset();
    QCOMPARE(file.integrityCheck(), QStringLiteral("ok"));
    if (failure == QLatin1String("lock")) {
        QCOMPARE(names(file.rows()), QStringList({"张三", "李四", "王五"}));
        w->refreshRoster();
        QCOMPARE(columnTexts(w->超级列表框1), QStringList({"张三", "李四", "王五"}));
        QCOMPARE(shown.shown.size(), 1);
    }
}

// The sqlcipher client adds PREFIX1 … PREFIXcount to the file, one
// statement each, and then, when asked, rebuilds the whole file (VACUUM);
// true once it did.
bool addWithTheClient(const RosterFile& file, const QString& prefix, int count, bool vacuum)
{
    QString script;
    if (!file.password().isEmpty())
        script += QStringLiteral("PRAGMA key = '%1';\n").arg(file.password());
    for (int i = 1; i <= count; ++i)
        script += QStringLiteral("INSERT INTO 值班人员 VALUES ('%1%2', '值班人员', '男');\n").arg(prefix).arg(i);
    if (vacuum)
        script += QStringLiteral("VACUUM;\n");
    QProcess client;
    client.start(QStringLiteral("sqlcipher"), {QStringLiteral("-bail"), file.path()});
    if (!client.waitForStarted(30000)) {
        qWarning("the sqlcipher client did not start: %s", qPrintable(client.errorString()));
        return false;
    }
    client.write(script.toUtf8());
    client.closeWriteChannel();
    const bool ended = client.waitForFinished(30000);
    const QByteArray errors = client.readAllStandardError();
    if (!errors.isEmpty())
        qWarning("sqlcipher: %s", errors.constData());
    return ended && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0 && errors.isEmpty();
}

void SharedRosterFileTest::listFollowsAnotherProgramsAdds_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<bool>("duringAnAction");
    for (const char* kind : {"encrypted", "plain"}) {
        const QString key = qstrcmp(kind, "plain") ? kTestPassword : QString();
        QTest::addRow("%s, another copy of the program, window idle", kind) << key << "program" << false;
        QTest::addRow("%s, another copy of the program, while the add dialog is open", kind) << key << "program" << true;
        QTest::addRow("%s, the sqlcipher client", kind) << key << "client" << false;
        QTest::addRow("%s, the sqlcipher client adding and rebuilding the file", kind) << key << "client, vacuum" << false;
    }
}

// Another program adds to the file while the window is open: the list
// shows the store's people soon after, without any action of the user's,
// but never while one is running (here the add dialog, left with 取消);
// the selected person stays selected. The file is still the one opened, as
// the next action finds: it asks nothing and goes on.
void SharedRosterFileTest::listFollowsAnotherProgramsAdds()
{
    QFETCH(QString, key);
    QFETCH(QString, elsewhere);
    QFETCH(bool, duringAnAction);
    DatabasePassword::setForTests(key);
    RosterFile file({kZhang}, key);
    ScriptedMessages shown;
    auto w = startMainWindow(file);
    QVERIFY(w);
    selectRow(*w, 0);
    const QStringList everyone{"张三", "乙1", "乙2", "乙3"};
    const auto add = [&] {
        return elsewhere == u"program" ? addElsewhere(file, QStringLiteral("乙"), 3)
                                       : addWithTheClient(file, QStringLiteral("乙"), 3, elsewhere.endsWith(u"vacuum"));
    };

    if (duringAnAction) {
        bool added = false;
        QStringList listedMeanwhile;
        whileModal(
            [&](QWidget*) {
                added = add();
                QTest::qWait(1500);
                listedMeanwhile = columnTexts(w->超级列表框1);
            },
            [&] { QTest::mouseClick(w->按钮_添加, Qt::LeftButton); }, LeftOpen::IsClosed);
        QVERIFY(added);
        QCOMPARE(listedMeanwhile, QStringList({"张三"}));
    } else {
        QVERIFY(add());
    }

    QTRY_COMPARE_WITH_TIMEOUT(columnTexts(w->超级列表框1), everyone, 10000);
    QCOMPARE(names(file.rows()), everyone);
    QCOMPARE(w->rosterCount(), 4);
    // The person the user had chosen stays chosen.
    const QModelIndexList selected = selectedCells(w->超级列表框1);
    QVERIFY(selected.size() == 1 && selected[0].row() == 0);
    QCOMPARE(w->数据库连接.fileFate(), RosterFileFate::Same);
    selectRow(*w, 3);
    QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
    QCOMPARE(columnTexts(w->超级列表框1), everyone.mid(0, 3));
    QCOMPARE(names(file.rows()), everyone.mid(0, 3));
    QVERIFY(shown.shown.isEmpty());
}

QTEST_MAIN(SharedRosterFileTest)
#include "SharedRosterFileTest.moc"

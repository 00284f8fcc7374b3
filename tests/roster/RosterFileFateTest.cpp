// The roster file renamed over by another roster file, copied over in place
// (cp: the same inode, another content), deleted, or moved away while the
// window is open, on real files: every action (排班, 添加, 删除, 清空, 导入)
// then says what happened and that nothing was written, writes nothing and
// opens no dialog, and says so again at the next press until the file is
// back. Another file at the path is opened only on "是"; the file moved
// back is simply used again. The same while an action is under way: before
// its change is final it keeps nothing, and a change made final as the file
// went is told as gone with it, never as done. A file SQLite's own check
// finds fault with is refused, at the start and at such a reopen, and never
// written.

#include "app/MainWindow.h"
#include "import/RosterImport.h"
#include "keyring/DatabasePassword.h"
#include "roster/AddPersonDialog.h"
#include "roster/NewRosterFile.h"
#include "roster/RosterFileNotice.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalWindow.h"
#include "tests/support/TableTexts.h"
#include "tests/support/TestSupport.h"
#include "ui/WorkProgress.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>

#include <cstdio>
#include <utility>

namespace {

const Person kZhang{QStringLiteral("张三"), kLeaderPost, kMan};
const Person kLi{QStringLiteral("李四"), kStaffPost, kMan};
const Person kWang{QStringLiteral("王五"), kStaffPost, kMan};
const Person kZhao{QStringLiteral("赵六"), kLeaderPost, kWoman};

const QString kGone = QStringLiteral(
    "人员表文件已被移走或删除：\n%1\n本次操作没有写入任何内容。请把人员表文件放回原处后再试。");
const QString kReplaced = QStringLiteral(
    "人员表文件已不是程序打开的那个文件：\n%1\n它已被另一个文件替换，或被移走后又有文件放回了原处。"
    "本次操作没有写入任何内容。\n\n是否打开现在位于该处的人员表文件？");
const QString kLoadFailed = QStringLiteral("载入人员表失败！");

// The names stored in the roster file at the path, read outside the window.
QStringList storedNames(const QString& path, const QString& password = kTestPassword)
{
    RosterStore store;
    RecordSet mainSet, staffSet, scratchSet;
    if (!store.openStore(path, password))
        return {QStringLiteral("<cannot open>")};
    store.bindRecordSets({&mainSet, &staffSet, &scratchSet});
    QStringList names;
    for (const ListedPerson& p : listPersons(mainSet).value_or(QVector<ListedPerson>()))
        names << p.person.姓名;
    return names;
}

bool renameOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Writes the bytes over the file in place, as cp does: the file keeps its
// inode and takes another content.
bool copyOver(const QByteArray& bytes, const QString& path)
{
    const std::optional<FileIdentity> before = FileIdentity::of(path);
    QFile f(path);
    if (!before || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return FileIdentity::of(path) == before;
}

bool noJournalBeside(const QString& path)
{
    return !QFile::exists(path + QStringLiteral("-journal"));
}

// What becomes of the roster file: another roster file renamed over it or
// copied over it in place, the file deleted, or moved away to movedTo.
bool bringAbout(const QString& happening, const RosterFile& file, const RosterFile& other, const QString& movedTo)
{
    if (happening == u"renamed over")
        return renameOver(other.path(), file.path());
    if (happening == u"copied over")
        return copyOver(other.bytes(), file.path());
    if (happening == u"deleted")
        return QFile::remove(file.path());
    return renameOver(file.path(), movedTo);
}

void selectFirstRow(MainWindow& w)
{
    QTableView* list = w.超级列表框1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellRect(list, 0).center());
}

// Every dialog an action opens: the file dialog through its hook (cancelled),
// any other modal window closed at once.
struct DialogsOpened {
    int count = 0;
    QTimer closer;
    DialogsOpened()
    {
        FileDialogHook::setResponder([this](const FileDialogRequest&) {
            ++count;
            return std::optional<QString>();
        });
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++count;
                modal->reject();
            }
        });
        closer.start(20);
    }
    ~DialogsOpened() { FileDialogHook::clear(); }
};

const QString kLost = QStringLiteral(
    "人员表文件已被移走或删除：\n%1\n本次操作的改动写进了被移走或删除的那个文件，没有写入位于该处的人员表。"
    "请把人员表文件放回原处后再查看。");
const QString kClearQuestion = QStringLiteral("这将删除所有记录，并且不能恢复，是否确定删除");

// Runs an action once, as the connection's next write is made final: after
// the change is made, before it reaches the file.
class DuringCommit {
public:
    DuringCommit(sqlite3* db, std::function<void()> action)
        : db_(db)
        , action_(std::move(action))
    {
        sqlite3_commit_hook(db_, &DuringCommit::onCommit, this);
    }
    ~DuringCommit() { sqlite3_commit_hook(db_, nullptr, nullptr); }
    DuringCommit(const DuringCommit&) = delete;
    DuringCommit& operator=(const DuringCommit&) = delete;
    bool ran() const { return !action_; }

private:
    static int onCommit(void* self)
    {
        auto* during = static_cast<DuringCommit*>(self);
        if (during->action_)
            std::exchange(during->action_, nullptr)();
        return 0;
    }

    sqlite3* db_;
    std::function<void()> action_;
};

// A CSV file of people 人0, 人1, … in a folder of the test's.
QString csvOfPeople(const QTemporaryDir& dir, int people)
{
    const QString path = dir.filePath(QStringLiteral("人员.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray text("姓名,职务,性别\r\n");
    for (int i = 0; i < people; ++i)
        text += "人" + QByteArray::number(i) + ",值班人员,男\r\n";
    file.write(text);
    return path;
}

void press(MainWindow& w, const QString& action)
{
    selectFirstRow(w);
    QPushButton* button = action == u"排班" ? w.按钮_排班
                        : action == u"添加" ? w.按钮_添加
                        : action == u"删除" ? w.按钮_删除
                        : action == u"清空" ? w.按钮_清空
                                            : w.按钮_导入;
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class RosterFileFateTest : public QObject {
    Q_OBJECT

private slots:
    void init() { useTestSeams(); }
    void cleanup() { resetTestSeams(); }

    void actionsTellWhatBecameOfTheFile_data();
    void actionsTellWhatBecameOfTheFile();
    void fileCopiedOverInPlaceIsAnotherFile_data();
    void fileCopiedOverInPlaceIsAnotherFile();
    void fileCopiedOverDuringAnAddIsNotWritten_data();
    void fileCopiedOverDuringAnAddIsNotWritten();
    void damagedFileIsRefusedAndNeverWritten_data();
    void damagedFileIsRefusedAndNeverWritten();
    void fileGoneDuringAnAction_data();
    void fileGoneDuringAnAction();
};

void RosterFileFateTest::actionsTellWhatBecameOfTheFile_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("happening");
    for (const char* action : {"排班", "添加", "删除", "清空", "导入"})
        for (const char* happening : {"renamed over", "copied over", "deleted", "moved away"})
            QTest::addRow("%s, %s", action, happening) << QString::fromUtf8(action) << QString::fromLatin1(happening);
}

void RosterFileFateTest::actionsTellWhatBecameOfTheFile()
{
    QFETCH(QString, action);
    QFETCH(QString, happening);
    RosterFile file({kZhang, kLi});
    RosterFile other({kWang});
    QTemporaryDir away;
    const QString movedTo = away.filePath(QStringLiteral("值班人员.db"));
    auto w = startMainWindow(file);
    QVERIFY(w);
    w->日期框_开始->setDate(QDate(2016, 3, 1));
    w->日期框_结束->setDate(QDate(2016, 3, 3));
    const QStringList gridBefore = dayColumnTexts(w->grid(), 1);
    const bool replaced = happening == u"renamed over" || happening == u"copied over";

    if (happening == u"renamed over")
        QVERIFY(renameOver(other.path(), file.path()));
    else if (happening == u"copied over")
        QVERIFY(copyOver(other.bytes(), file.path()));
    else if (happening == u"deleted")
        QVERIFY(QFile::remove(file.path()));
    else
        QVERIFY(renameOver(file.path(), movedTo));
    const QStringList entries = QDir(file.dir()).entryList(QDir::Files | QDir::Hidden);
    const QByteArray atPath = replaced ? file.bytes() : QByteArray();
    const QString told = (replaced ? kReplaced : kGone).arg(file.path());

    {
        ScriptedMessages shown({kResultNo, kResultNo});
        DialogsOpened dialogs;
        press(*w, action);
        press(*w, action);
        QCOMPARE(shown.texts(), QList<QString>({told, told}));
        QCOMPARE(shown.shown[0].buttons, replaced ? kButtonsYesNo : kButtonsOk);
        QCOMPARE(dialogs.count, 0);
    }
    QCOMPARE(QDir(file.dir()).entryList(QDir::Files | QDir::Hidden), entries);
    QCOMPARE(columnTexts(w->超级列表框1), QStringList({"张三", "李四"}));
    QCOMPARE(dayColumnTexts(w->grid(), 1), gridBefore);
    if (replaced) {
        QVERIFY(file.bytes() == atPath);
        QCOMPARE(storedNames(file.path()), QStringList({"王五"}));
    }
    if (happening == u"moved away")
        QCOMPARE(storedNames(movedTo), QStringList({"张三", "李四"}));

    // Back at the path: another roster file is opened on "是", without the
    // action going on; the file itself is simply used again.
    QStringList listed{"张三", "李四"};
    if (happening != u"moved away") {
        if (happening == u"deleted")
            QVERIFY(renameOver(other.path(), file.path()));
        ScriptedMessages shown({kResultYes});
        DialogsOpened dialogs;
        press(*w, action);
        QCOMPARE(shown.texts(), QList<QString>({kReplaced.arg(file.path())}));
        QCOMPARE(dialogs.count, 0);
        listed = {"王五"};
        QCOMPARE(columnTexts(w->超级列表框1), listed);
        QCOMPARE(storedNames(file.path()), listed);
        QCOMPARE(dayColumnTexts(w->grid(), 1), gridBefore);
    } else {
        QVERIFY(renameOver(movedTo, file.path()));
    }

    // From here the window works on the file at the path.
    ScriptedMessages shown;
    press(*w, QStringLiteral("删除"));
    QCOMPARE(shown.texts(), QList<QString>());
    listed.removeFirst();
    QCOMPARE(columnTexts(w->超级列表框1), listed);
    QCOMPARE(storedNames(file.path()), listed);
}

void RosterFileFateTest::fileCopiedOverInPlaceIsAnotherFile_data()
{
    const QString key = kTestPassword;
    const QString otherKey = QStringLiteral("other-key.2");
    const QString plain;
    QTest::addColumn<QString>("openedKey");
    QTest::addColumn<QString>("otherKey");
    // The other file has seen as many commits as the opened one: the same
    // header, which SQLite alone takes for the same, unchanged file.
    QTest::addColumn<bool>("sameHistory");
    // The copy stopped half-way, as one still under way is.
    QTest::addColumn<bool>("halfWritten");
    // Both files made without the identity table, as by an older program.
    QTest::addColumn<bool>("madeWithoutIdentity");
    QTest::newRow("encrypted, another roster, same password") << key << key << false << false << false;
    QTest::newRow("encrypted, another roster, same password and history") << key << key << true << false << false;
    QTest::newRow("encrypted, another password") << key << otherKey << false << false << false;
    QTest::newRow("encrypted, a plain roster") << key << plain << false << false << false;
    QTest::newRow("plain, another plain roster") << plain << plain << false << false << false;
    QTest::newRow("plain, another plain roster of the same history") << plain << plain << true << false << false;
    QTest::newRow("plain, an encrypted roster") << plain << key << false << false << false;
    QTest::newRow("plain, both made without an identity") << plain << plain << false << false << true;
    QTest::newRow("encrypted, half a roster") << key << key << false << true << false;
    QTest::newRow("plain, half a plain roster") << plain << plain << false << true << false;
}

// Another roster copied over the opened file in place while the window is
// open. The list does not follow what the file holds now; 删除 asks the
// question of another file and "否" writes nothing, however often. "是"
// opens the file at the path, with the password looked up again: a copy
// still half-way is refused as a file that cannot be read, and once whole
// it opens; from then on the window works on it.
void RosterFileFateTest::fileCopiedOverInPlaceIsAnotherFile()
{
    QFETCH(QString, openedKey);
    QFETCH(QString, otherKey);
    QFETCH(bool, sameHistory);
    QFETCH(bool, halfWritten);
    QFETCH(bool, madeWithoutIdentity);
    DatabasePassword::setForTests(openedKey);
    RosterFile file({kZhang, kLi}, openedKey);
    RosterFile other({kWang}, otherKey);
    QStringList theirs{"王五"};
    if (!sameHistory) {
        other.append({kZhao});
        theirs << "赵六";
    }
    if (madeWithoutIdentity) {
        for (const RosterFile* made : {&file, &other})
            made->exec(QStringLiteral("DROP TABLE 文件标识; VACUUM"));
    }
    auto w = startMainWindow(file);
    QVERIFY(w);
    const QByteArray otherBytes = other.bytes();
    QVERIFY(copyOver(halfWritten ? otherBytes.left(otherBytes.size() / 2) : otherBytes, file.path()));
    const QByteArray atPath = file.bytes();

    // Well past the time in which another program's change is followed.
    QTest::qWait(1000);
    QCOMPARE(columnTexts(w->超级列表框1), QStringList({"张三", "李四"}));
    for (int press = 0; press < 2; ++press) {
        ScriptedMessages shown({kResultNo});
        selectFirstRow(*w);
        QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
        QCOMPARE(shown.texts(), QList<QString>({kReplaced.arg(file.path())}));
    }
    QVERIFY(file.bytes() == atPath);
    QVERIFY(noJournalBeside(file.path()));
    QCOMPARE(columnTexts(w->超级列表框1), QStringList({"张三", "李四"}));

    DatabasePassword::setForTests(otherKey);
    if (halfWritten) {
        ScriptedMessages shown({kResultYes});
        QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
        QCOMPARE(shown.texts(), QList<QString>({kReplaced.arg(file.path()), kLoadFailed}));
        QVERIFY(file.bytes() == atPath);
        QVERIFY(noJournalBeside(file.path()));
        QVERIFY(copyOver(otherBytes, file.path()));
    }
    {
        ScriptedMessages shown({kResultYes});
        QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
        QCOMPARE(shown.texts(), QList<QString>({kReplaced.arg(file.path())}));
        QCOMPARE(columnTexts(w->超级列表框1), theirs);
    }
    ScriptedMessages shown;
    selectFirstRow(*w);
    QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
    QCOMPARE(shown.texts(), QList<QString>());
    theirs.removeFirst();
    QCOMPARE(columnTexts(w->超级列表框1), theirs);
    QCOMPARE(storedNames(file.path(), otherKey), theirs);
}

void RosterFileFateTest::fileCopiedOverDuringAnAddIsNotWritten_data()
{
    addEncryptedAndPlainRows();
}

// The add dialog is open when another roster of the same password and the
// same history is copied over the file: its 确定 stores nothing into the
// file and asks about the other file (answered 否); so does the next action.
void RosterFileFateTest::fileCopiedOverDuringAnAddIsNotWritten()
{
    QFETCH(QString, key);
    DatabasePassword::setForTests(key);
    RosterFile file({kZhang, kLi}, key);
    RosterFile other({kWang}, key);
    auto w = startMainWindow(file);
    QVERIFY(w);
    QByteArray atPath;
    ScriptedMessages shown({kResultNo, kResultNo});
    whileModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<AddPersonDialog*>(modal);
            QVERIFY(dialog);
            QVERIFY(copyOver(other.bytes(), file.path()));
            atPath = file.bytes();
            dialog->编辑框_姓名->setFocus();
            QInputMethodEvent commit;
            commit.setCommitString(kZhao.姓名);
            QApplication::sendEvent(dialog->编辑框_姓名, &commit);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("按钮_确定")), Qt::LeftButton);
        },
        [&] { QTest::mouseClick(w->按钮_添加, Qt::LeftButton); }, LeftOpen::IsClosed);
    QCOMPARE(shown.texts(), QList<QString>({kReplaced.arg(file.path())}));
    QVERIFY(file.bytes() == atPath);
    QVERIFY(noJournalBeside(file.path()));
    QCOMPARE(storedNames(file.path(), key), QStringList({"王五"}));

    QTest::mouseClick(w->按钮_排班, Qt::LeftButton);
    QCOMPARE(shown.texts(), QList<QString>({kReplaced.arg(file.path()), kReplaced.arg(file.path())}));
    QVERIFY(file.bytes() == atPath);
}

void RosterFileFateTest::damagedFileIsRefusedAndNeverWritten_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("when");
    const QStringList whens{"at the start", "renamed over the opened file", "copied over the opened file"};
    for (const char* kind : {"encrypted", "plain"})
        for (const QString& when : whens)
            QTest::addRow("%s, index page, %s", kind, qPrintable(when))
                << (qstrcmp(kind, "plain") ? kTestPassword : QString()) << QStringLiteral("index page") << when;
    // A plain file made by an older program, which the open would give
    // its identity.
    for (const QString& when : whens)
        QTest::addRow("plain without an identity, a record, %s", qPrintable(when))
            << QString() << QStringLiteral("record") << when;
}

// The record of the person of that name in a plain file made to claim a
// longer name than it holds, as a failing disk might: every page stays
// sound, and SQLite's own check of them passes, but the row cannot be
// read. The record's header, its length and the three kinds of its
// fields, comes just before the name.
void damageRecordOf(const RosterFile& file, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    const QByteArray record = QByteArray(1, char(13 + 2 * utf8.size())) + char(13 + 2 * kStaffPost.toUtf8().size())
                              + char(13 + 2 * kMan.toUtf8().size()) + utf8;
    QByteArray bytes = file.bytes();
    const qsizetype at = bytes.indexOf(record);
    if (at < 0 || bytes.indexOf(record, at + 1) >= 0)
        qFatal("no one record of %s in the test roster", qPrintable(name));
    bytes[at] = char(0x7f);
    QFile f(file.path());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot damage the test roster");
}

// A roster of 2,000 people whose index by name is damaged at its first
// page, so that the table still reads whole: SQLite's own check finds it;
// or a plain one without an identity where one person's record is damaged,
// which that check does not find and the list's reading does. The file is
// refused with "载入人员表失败！", at the start as when it is opened in place
// of the opened file on "是"; its bytes stay as they were. The window then
// goes on asking about the file at the path.
void RosterFileFateTest::damagedFileIsRefusedAndNeverWritten()
{
    QFETCH(QString, key);
    QFETCH(QString, damage);
    QFETCH(QString, when);
    DatabasePassword::setForTests(key);
    QList<Person> people;
    for (int i = 1; i <= 2000; ++i)
        people << Person{QStringLiteral("人%1").arg(i), kStaffPost, kMan};
    RosterFile damaged(people, key);
    if (damage == u"index page") {
        damaged.damagePage(damaged.rootPage(QStringLiteral("值班人员_姓名")), RosterFile::PagePart::Start);
        QCOMPARE(damaged.rows().size(), people.size());
    } else {
        damaged.exec(QStringLiteral("DROP TABLE 文件标识; VACUUM"));
        damageRecordOf(damaged, QStringLiteral("人1000"));
        QCOMPARE(damaged.select(QStringLiteral("PRAGMA quick_check")), QStringList({"ok"}));
    }
    QVERIFY(damaged.integrityCheck() != QStringLiteral("ok"));
    const QByteArray bytes = damaged.bytes();

    if (when == u"at the start") {
        ScriptedMessages shown;
        MainWindow w;
        QVERIFY(!prepareMainWindow(w, damaged.path()));
        QCOMPARE(shown.shown, QList<ShownMessage>({{kLoadFailed, kButtonsOk, QStringLiteral("信息：")}}));
        QVERIFY(damaged.bytes() == bytes);
        QVERIFY(noJournalBeside(damaged.path()));
        return;
    }
    RosterFile file({kZhang, kLi}, key);
    auto w = startMainWindow(file);
    QVERIFY(w);
    if (when.startsWith(u"renamed"))
        QVERIFY(renameOver(damaged.path(), file.path()));
    else
        QVERIFY(copyOver(bytes, file.path()));
    ScriptedMessages shown({kResultYes, kResultOk, kResultNo});
    selectFirstRow(*w);
    QTest::mouseClick(w->按钮_删除, Qt::LeftButton);
    QCOMPARE(shown.texts(), QList<QString>({kReplaced.arg(file.path()), kLoadFailed}));
    QTest::mouseClick(w->按钮_添加, Qt::LeftButton);
    QCOMPARE(shown.texts(), QList<QString>({kReplaced.arg(file.path()), kLoadFailed, kReplaced.arg(file.path())}));
    QVERIFY(file.bytes() == bytes);
    QVERIFY(noJournalBeside(file.path()));
    QCOMPARE(columnTexts(w->超级列表框1), QStringList({"张三", "李四"}));
}

void RosterFileFateTest::fileGoneDuringAnAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("duringTheCommit");
    QTest::addColumn<QString>("happening");
    // 删除 writes at once after the check every action begins with.
    for (const char* action : {"添加", "清空", "导入"})
        for (const char* happening : {"renamed over", "deleted", "moved away"})
            QTest::addRow("%s, before the write, %s", action, happening)
                << QString::fromUtf8(action) << false << QString::fromLatin1(happening);
    // The import's rows outgrow SQLite's page cache long before they are
    // final: the file copied in meanwhile must not get any of them, nor be
    // taken back to what the opened file held when they are given up.
    for (const char* action : {"清空", "导入"})
        QTest::addRow("%s, before the write, copied over", action) << QString::fromUtf8(action) << false
                                                                   << QStringLiteral("copied over");
    for (const char* action : {"添加", "删除", "清空", "导入"})
        for (const char* happening : {"renamed over", "deleted", "moved away"})
            QTest::addRow("%s, during the commit, %s", action, happening)
                << QString::fromUtf8(action) << true << QString::fromLatin1(happening);
}

// The file goes while the action is under way: while the add dialog is
// open, while the clear question shows, while an import of 20,000 people
// (100,000 where another file is copied over the opened one) stores them;
// or as the action's change is made final. Before, nothing is written
// anywhere; during the commit, the change went into the file that went,
// and the user is told so. The list shows the opened file.
void RosterFileFateTest::fileGoneDuringAnAction()
{
    QFETCH(QString, action);
    QFETCH(bool, duringTheCommit);
    QFETCH(QString, happening);
    RosterFile file({kZhang, kLi});
    RosterFile other({{QStringLiteral("赵六"), kStaffPost, kMan}});
    QTemporaryDir away;
    QTemporaryDir csvDir;
    const QString movedTo = away.filePath(QStringLiteral("值班人员.db"));
    const QString csv = csvOfPeople(csvDir, duringTheCommit ? 2 : happening == u"copied over" ? 100000 : 20000);
    auto w = startMainWindow(file);
    QVERIFY(w);
    bool happened = false;
    const auto happen = [&] {
        if (!std::exchange(happened, true))
            QVERIFY(bringAbout(happening, file, other, movedTo));
    };

    QList<ShownMessage> shown;
    MessageBoxHook::setResponder([&](const ShownMessage& m) {
        shown << m;
        if (m.text == kClearQuestion) {
            if (!duringTheCommit)
                happen();
            return int(kResultYes);
        }
        return m.buttons == kButtonsOk ? int(kResultOk) : int(kResultNo);
    });
    FileDialogHook::setResponder([csv](const FileDialogRequest&) { return std::optional<QString>(csv); });
    // While the import stores its rows: its progress is past the reading.
    QTimer storing;
    WorkProgressHook::setResponder([&](QProgressDialog& progress) {
        QObject::connect(&storing, &QTimer::timeout, &progress, [&] {
            if (progress.value() >= 500)
                happen();
        });
        storing.start(0);
    });
    std::optional<DuringCommit> commit;
    if (duringTheCommit)
        commit.emplace(w->数据库连接.handle(), happen);

    if (action == u"添加") {
        whileModal(
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<AddPersonDialog*>(modal);
                if (!dialog)
                    return;
                if (!duringTheCommit)
                    happen();
                commitInputText(dialog->编辑框_姓名, kWang.姓名);
                QTest::mouseClick(dialog->按钮_确定, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(w->按钮_添加, Qt::LeftButton); }, LeftOpen::IsClosed);
    } else {
        press(*w, action);
    }
    storing.stop();
    WorkProgressHook::clear();
    FileDialogHook::clear();
    MessageBoxHook::clear();
    QVERIFY(happened);

    const QString path = file.path();
    QList<QString> told;
    if (action == u"清空")
        told << kClearQuestion;
    const bool replaced = happening == u"renamed over" || happening == u"copied over";
    told << (duringTheCommit ? kLost : replaced ? kReplaced : kGone).arg(path);
    QList<QString> texts;
    for (const ShownMessage& m : std::as_const(shown))
        texts << m.text;
    QCOMPARE(texts, told);

    QStringList listed{"张三", "李四"};
    if (duringTheCommit) {
        if (action == u"添加")
            listed << kWang.姓名;
        else if (action == u"删除")
            listed = QStringList{"李四"};
        else if (action == u"清空")
            listed.clear();
        else
            listed << QStringLiteral("人0") << QStringLiteral("人1");
    }
    QCOMPARE(columnTexts(w->超级列表框1), listed);
    if (happening == u"copied over")
        QVERIFY(file.bytes() == other.bytes());
    if (replaced)
        QCOMPARE(storedNames(path), QStringList({"赵六"}));
    else
        QVERIFY(!QFileInfo::exists(path));
    if (happening == u"moved away")
        QCOMPARE(storedNames(movedTo), listed);
}

QTEST_MAIN(RosterFileFateTest)
#include "RosterFileFateTest.moc"

// The roster file renamed over by another roster file, deleted, or moved
// away while the window is open, on real files: every action (排班, 添加,
// 删除, 清空, 导入) then says what happened and that nothing was written,
// writes nothing and opens no dialog, and says so again at the next press
// until the file is back. Another file at the path is opened only on "是";
// the file moved back is simply used again.

#include "app/MainWindow.h"
#include "roster/RosterFileNotice.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TableTexts.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <cstdio>

namespace {

const Person kZhang{QStringLiteral("张三"), kLeaderPost, kMan};
const Person kLi{QStringLiteral("李四"), kStaffPost, kMan};
const Person kWang{QStringLiteral("王五"), kStaffPost, kMan};

const QString kGone = QStringLiteral(
    "人员表文件已被移走或删除：\n%1\n本次操作没有写入任何内容。请把人员表文件放回原处后再试。");
const QString kReplaced = QStringLiteral(
    "人员表文件已不是程序打开的那个文件：\n%1\n它已被另一个文件替换，或被移走后又有文件放回了原处。"
    "本次操作没有写入任何内容。\n\n是否打开现在位于该处的人员表文件？");

// The names stored in the roster file at the path, read outside the window.
QStringList storedNames(const QString& path)
{
    RosterStore store;
    RecordSet mainSet, staffSet, scratchSet;
    if (!store.openStore(path, kTestPassword))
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
};

void RosterFileFateTest::actionsTellWhatBecameOfTheFile_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("happening");
    for (const char* action : {"排班", "添加", "删除", "清空", "导入"})
        for (const char* happening : {"renamed over", "deleted", "moved away"})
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

    if (happening == u"renamed over")
        QVERIFY(renameOver(other.path(), file.path()));
    else if (happening == u"deleted")
        QVERIFY(QFile::remove(file.path()));
    else
        QVERIFY(renameOver(file.path(), movedTo));
    const QStringList entries = QDir(file.dir()).entryList(QDir::Files | QDir::Hidden);
    const QString told = (happening == u"renamed over" ? kReplaced : kGone).arg(file.path());

    {
        ScriptedMessages shown({kResultNo, kResultNo});
        DialogsOpened dialogs;
        press(*w, action);
        press(*w, action);
        QCOMPARE(shown.texts(), QList<QString>({told, told}));
        QCOMPARE(shown.shown[0].buttons, happening == u"renamed over" ? kButtonsYesNo : kButtonsOk);
        QCOMPARE(dialogs.count, 0);
    }
    QCOMPARE(QDir(file.dir()).entryList(QDir::Files | QDir::Hidden), entries);
    QCOMPARE(columnTexts(w->超级列表框1), QStringList({"张三", "李四"}));
    QCOMPARE(dayColumnTexts(w->grid(), 1), gridBefore);
    if (happening == u"renamed over")
        QCOMPARE(storedNames(file.path()), QStringList({"王五"}));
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

QTEST_MAIN(RosterFileFateTest)
#include "RosterFileFateTest.moc"

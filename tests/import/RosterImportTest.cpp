// The "导入" logic against a workbook reader in memory, on real roster
// files: the order of its calls, its messages, and a store that takes the
// whole sheet or nothing of it. Also the file dialog it opens and the wiring
// of the button.

#include "app/MainWindow.h"
#include "import/ConnectionText.h"
#include "import/RosterImport.h"
#include "roster/RecordSet.h"
#include "roster/RosterStore.h"
#include "tests/import/FakeWorkbookDatabase.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalWindow.h"
#include "tests/support/TestSupport.h"
#include "ui/CommonDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using Rows = QList<FakeWorkbookDatabase::Row>;

namespace {

// The semicolon and braces have a meaning of their own in connection strings, so this path shows
// whether such characters get through the import unchanged.
const QString kChosenFile = QStringLiteral("/data/值班;{人员}.xls");
// The store is never empty before these imports, so a lost or replaced row shows as well as a
// missing new one. Every refresh count includes this one person.
const QList<Person> kStored{{"老王", "值班领导", "男"}};

SheetValue text(const char* t)
{
    return SheetValue::ofText(QString::fromUtf8(t));
}

// Three people in the shape a sheet gives them.
const Rows kThreePeople{{text("张三"), text("值班领导"), text("男")},
                        {text("李四"), text("值班人员"), text("女")},
                        {text("王五"), text("值班人员"), text("男")}};
// The same people as kThreePeople, in the form the store returns them. The two lists must change
// together.
const QList<Person> kThreePersons{{"张三", "值班领导", "男"}, {"李四", "值班人员", "女"}, {"王五", "值班人员", "男"}};

// One import on the roster file: the dialog answers with the chosen file
// (nothing: cancelled), message boxes are answered, and what happened is
// logged in order, a refresh with the number of people stored by then.
struct ImportRun {
    QStringList events;
    QList<FileDialogRequest> dialogs;
    // Whether the mouse showed a cursor of the program's at any message.
    bool cursorAtAMessage = false;

    ImportRun(const RosterFile& file, FakeWorkbookDatabase& database, std::optional<QString> chosen = kChosenFile,
              bool writeProtected = false)
    {
        if (writeProtected)
            file.writeProtect();
        OpenedRoster roster;
        QVERIFY(roster.open(file));
        RecordSet& mainSet = roster.mainSet;
        CommonDialog dialog;
        FileDialogHook::setResponder([&](const FileDialogRequest& request) {
            dialogs << request;
            return chosen;
        });
        MessageBoxHook::setResponder([&](const ShownMessage& m) {
            events << QStringLiteral("message %1 %2 %3").arg(m.text).arg(m.buttons).arg(m.caption);
            cursorAtAMessage = cursorAtAMessage || QApplication::overrideCursor();
            return int(kResultOk);
        });
        RosterImport(dialog, database, roster.store, mainSet, roster.fileCheck, [&] {
            events << QStringLiteral("refresh %1").arg(file.rows().size());
        }).onImportClicked();
        MessageBoxHook::clear();
        FileDialogHook::clear();
        QVERIFY(!mainSet.isOpen());
    }
};

// A sheet that notes the mouse's cursor whenever the import reads a value.
class CursorNotingSheet : public FakeWorkbookDatabase {
public:
    using FakeWorkbookDatabase::FakeWorkbookDatabase;
    QList<std::optional<Qt::CursorShape>> seen;

    SheetValue odbcReadColumn(Handle h, int column) override
    {
        const QCursor* cursor = QApplication::overrideCursor();
        seen << (cursor ? std::optional(cursor->shape()) : std::nullopt);
        return FakeWorkbookDatabase::odbcReadColumn(h, column);
    }
};

// The expected log entry for a message with button value 0 and the usual caption. A box with other
// buttons or another caption fails the comparison even if its text is right.
QString shown(const QString& message)
{
    return QStringLiteral("message %1 0 信息：").arg(message);
}

} // namespace

class RosterImportTest : public QObject {
    Q_OBJECT

private slots:
    void init() { useTestSeams(); }
    void cleanup() { resetTestSeams(); }

    void everyRowIsAppendedAfterThePeopleStored();
    void outcomes_data();
    void outcomes();
    void storeThatRefusesARowKeepsNothingOfTheSheet_data();
    void storeThatRefusesARowKeepsNothingOfTheSheet();
    void writeProtectedRoster_data();
    void writeProtectedRoster();
    void importingTwiceStoresEveryoneTwice();
    void waitCursorShowsUntilTheMessage_data();
    void waitCursorShowsUntilTheMessage();
    void dialogOpensExistingFilesOfEveryKindRead();
    void dialogOpensInTheDocumentsFolder_data();
    void dialogOpensInTheDocumentsFolder();
    void dialogSelectsTheFilterChosenLast();
    void qtDialogRemembersTheFilterChosen();
    void importButtonRunsTheImport();
};

void RosterImportTest::everyRowIsAppendedAfterThePeopleStored()
{
    RosterFile file(kStored);
    FakeWorkbookDatabase database(Rows{
        {text("张三"), text("值班领导"), text("男"), text("ignored")},
        {},
        {text("李四"), text("值班人员")},
        {text(""), text("职务?"), text(" 女 ")},
        {SheetValue::ofNumber(SheetValue::Number, 13800138000), SheetValue::ofNumber(SheetValue::Date, 42366),
         SheetValue::ofNumber(SheetValue::Logical, 1)},
    });

    const ImportRun run(file, database);

    QCOMPARE(run.dialogs.size(), 1);
    QCOMPARE(run.dialogs[0].fileName, QString());
    QCOMPARE(run.dialogs[0].filter, kImportFilter);
    // Every kind the import reads, shown by default.
    QCOMPARE(run.dialogs[0].selectedFilter, QStringLiteral("表格文件(*.xls *.xlsx *.xlsm *.ods *.fods *.csv)"));
    QCOMPARE(database.connectionText, connectionText(kChosenFile));
    QCOMPARE(database.calls, (QStringList{"connect", "query(select * from [sheet1$])", "moveFirst(7)",
                                          "closeQuery(7)", "disconnect"}));
    // The list is refreshed from the store before the message opens.
    QCOMPARE(run.events, (QStringList{"refresh 6", shown("导入结束！")}));
    QCOMPARE(file.rows(), (kStored + QList<Person>{{"张三", "值班领导", "男"},
                                                   {"<NULL>", "<NULL>", "<NULL>"},
                                                   {"李四", "值班人员", "<NULL>"},
                                                   {"<NULL>", "职务?", " 女 "},
                                                   {"13800138000", "2015-12-28", "TRUE"}}));
}

// Each row gives the conditions of one run, then the exact database calls and events expected from
// it.
void RosterImportTest::outcomes_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("connectFails");
    QTest::addColumn<bool>("queryFails");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("events");

    const QString query = QStringLiteral("query(select * from [sheet1$])");
    QTest::newRow("dialog cancelled") << kThreePeople << true << false << false << QStringList{} << QStringList{};
    // A connection that failed is not disconnected, so "connect" is the only call.
    QTest::newRow("no connection") << kThreePeople << false << true << false << QStringList{"connect"}
                                   << QStringList{shown("连接失败")};
    // Here the connection was made but no query was opened: disconnect follows without a
    // closeQuery.
    QTest::newRow("no sheet1") << kThreePeople << false << false << true
                               << QStringList{"connect", query, "disconnect"} << QStringList{shown("导入失败！")};
    // An empty sheet counts as a successful import. The refresh still happens and reports the one
    // person stored before.
    QTest::newRow("title row only") << Rows{} << false << false << false
                                    << QStringList{"connect", query, "moveFirst(7)", "closeQuery(7)", "disconnect"}
                                    << QStringList{"refresh 1", shown("导入结束！")};
}

void RosterImportTest::outcomes()
{
    QFETCH(Rows, rows);
    QFETCH(bool, cancelled);
    QFETCH(bool, connectFails);
    QFETCH(bool, queryFails);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, events);
    RosterFile file(kStored);
    FakeWorkbookDatabase database(rows);
    database.connectFails = connectFails;
    database.queryFails = queryFails;

    // An empty optional is the dialog's answer when the user cancels.
    const ImportRun run(file, database, cancelled ? std::nullopt : std::optional<QString>(kChosenFile));

    QCOMPARE(database.calls, calls);
    QCOMPARE(run.events, events);
    // None of these outcomes may change the store, not even the one that ends with the success
    // message.
    QCOMPARE(file.rows(), kStored);
}

void RosterImportTest::storeThatRefusesARowKeepsNothingOfTheSheet_data()
{
    QTest::addColumn<int>("refusedRow");
    // A refused first or middle row fails when the next one is begun, a
    // refused last row at the final save.
    QTest::newRow("first row") << 0;
    QTest::newRow("middle row") << 1;
    QTest::newRow("last row") << 2;
}

void RosterImportTest::storeThatRefusesARowKeepsNothingOfTheSheet()
{
    QFETCH(int, refusedRow);
    RosterFile file(kStored);
    // The refusal comes from the database itself: the trigger aborts the insert of anyone named 坏,
    // so the import meets a real SQL error.
    file.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON 值班人员 WHEN NEW.姓名 = '坏' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Rows rows = kThreePeople;
    // Only the name in the chosen row changes. With refusedRow 1, 张三 is accepted first and must be
    // gone again afterwards.
    rows[refusedRow][0] = text("坏");
    FakeWorkbookDatabase database(rows);

    const ImportRun run(file, database);

    // No refresh is logged, because nothing new was kept.
    QCOMPARE(run.events, QStringList{shown("导入失败！")});
    QCOMPARE(file.rows(), kStored);
    // Only the last two calls are compared: the workbook is closed in the usual order after a
    // failure too.
    QCOMPARE(database.calls.mid(database.calls.size() - 2), (QStringList{"closeQuery(7)", "disconnect"}));
}

void RosterImportTest::writeProtectedRoster_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("people") << kThreePeople << QStringList{shown("导入失败！")};
    // Nothing to store needs nothing of the store but reading.
    QTest::newRow("title row only") << Rows{} << QStringList{"refresh 1", shown("导入结束！")};
}

void RosterImportTest::writeProtectedRoster()
{
    // Permissions do not stop every user, root for example; without the skip the import would
    // succeed there and the test would fail.
    SKIP_UNLESS_PERMISSIONS_HOLD();
    QFETCH(Rows, rows);
    QFETCH(QStringList, events);
    RosterFile file(kStored);
    FakeWorkbookDatabase database(rows);

    const ImportRun run(file, database, kChosenFile, true);

    QCOMPARE(run.events, events);
    QCOMPARE(file.rows(), kStored);
}

// The import does not look for people already stored: three and three make six, in sheet order
// each time.
void RosterImportTest::importingTwiceStoresEveryoneTwice()
{
    RosterFile file;
    FakeWorkbookDatabase database(kThreePeople);
    // The first run is needed only for what it stores; its log is dropped with the temporary.
    ImportRun(file, database);
    const ImportRun second(file, database);
    QCOMPARE(second.events, (QStringList{"refresh 6", shown("导入结束！")}));
    QCOMPARE(file.rows(), kThreePersons + kThreePersons);
}

void RosterImportTest::waitCursorShowsUntilTheMessage_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::newRow("stored") << "导入结束！";
    QTest::newRow("refused") << "导入失败！";
}

// From the file chosen on, the mouse shows that the import works; every
// message shows with the ordinary cursor, and none is left afterwards.
void RosterImportTest::waitCursorShowsUntilTheMessage()
{
    QFETCH(QString, outcome);
    RosterFile file(kStored);
    if (outcome == u"导入失败！")
        file.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON 值班人员 WHEN NEW.姓名 = '王五' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    CursorNotingSheet database(kThreePeople);

    const ImportRun run(file, database);

    QCOMPARE(run.events.last(), shown(outcome));
    QCOMPARE(database.seen.size(), 9);
    QCOMPARE(database.seen, QList<std::optional<Qt::CursorShape>>(9, Qt::WaitCursor));
    QVERIFY(!run.cursorAtAMessage);
    QVERIFY(!QApplication::overrideCursor());
}

void RosterImportTest::dialogOpensExistingFilesOfEveryKindRead()
{
    const QString tables = QStringLiteral("表格文件(*.xls *.xlsx *.xlsm *.ods *.fods *.csv)");
    QTemporaryDir folder;
    QFileDialog dialog;
    configureOpenDialog(dialog, QString(), qtNameFilters(kImportFilter), 0, folder.path());
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog.directory().absolutePath(), QDir(folder.path()).absolutePath());
    QCOMPARE(dialog.nameFilters(),
             (QStringList{tables + " (*.xls *.xlsx *.xlsm *.ods *.fods *.csv)", "Excel文件(*.xls) (*.xls)",
                          "所有文件(*) (*)"}));
    QCOMPARE(dialog.selectedNameFilter(), tables);
    QVERIFY(dialog.defaultSuffix().isEmpty());
    // What the user reads in the filter box is the label alone.
    auto* filterBox = dialog.findChild<QComboBox*>("fileTypeCombo");
    QVERIFY(filterBox);
    QCOMPARE(filterBox->count(), 3);
    QCOMPARE(filterBox->itemText(0), tables);
    QCOMPARE(filterBox->itemText(1), QStringLiteral("Excel文件(*.xls)"));
    QCOMPARE(filterBox->itemText(2), QStringLiteral("所有文件(*)"));

    QFileDialog again;
    configureOpenDialog(again, QString(), qtNameFilters(kImportFilter), 1);
    // Named by its label, as the dialog component remembers it.
    QCOMPARE(again.selectedNameFilter(), QStringLiteral("Excel文件(*.xls)"));

    QCOMPARE(qtNameFilters("文本(*.txt;*.csv)|*.txt;*.csv|全部|"),
             (QStringList{"文本(*.txt;*.csv) (*.txt *.csv)", "全部 (*)"}));
    QCOMPARE(filterLabels("文本(*.txt;*.csv)|*.txt;*.csv|全部|"), (QStringList{"文本(*.txt;*.csv)", "全部"}));
}

// The folder the import's dialog opens in, as the save dialogs propose
// theirs: the documents folder the desktop names (a Chinese desktop's
// user-dirs file), ~/Documents without such a file, and the home folder
// where the folder named is not there.
void RosterImportTest::dialogOpensInTheDocumentsFolder_data()
{
    QTest::addColumn<QString>("named");  // in user-dirs.dirs; empty: no such file
    QTest::addColumn<QString>("made");   // made in the home folder; empty: none
    QTest::addColumn<QString>("opensIn"); // under the home folder
    QTest::newRow("named by the desktop") << "$HOME/文档" << "文档" << "文档";
    QTest::newRow("named, not there: home") << "$HOME/文档" << "" << "";
    QTest::newRow("not named: ~/Documents") << "" << "Documents" << "Documents";
    QTest::newRow("none at all: home") << "" << "" << "";
}

void RosterImportTest::dialogOpensInTheDocumentsFolder()
{
    QFETCH(QString, named);
    QFETCH(QString, made);
    QFETCH(QString, opensIn);
    QTemporaryDir home;
    QTemporaryDir config;
    if (!made.isEmpty())
        QVERIFY(QDir(home.path()).mkpath(made));
    if (!named.isEmpty()) {
        QFile dirs(config.filePath("user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + named.toUtf8() + "\"\n");
    }
    RosterFile file;
    FakeWorkbookDatabase database(kThreePeople);
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const ImportRun run(file, database, std::nullopt);
    qputenv("HOME", savedHome);
    qputenv("XDG_CONFIG_HOME", savedConfig);

    QCOMPARE(run.dialogs.size(), 1);
    QCOMPARE(QDir(run.dialogs[0].folder).absolutePath(), QDir(home.filePath(opensIn)).absolutePath());
}

void RosterImportTest::dialogSelectsTheFilterChosenLast()
{
    const QString excel = QStringLiteral("Excel文件(*.xls)");
    const QString tables = QStringLiteral("表格文件(*.xls *.xlsx *.xlsm *.ods *.fods *.csv)");
    const QString all = QStringLiteral("所有文件(*)");
    CommonDialog dialog;
    // Each dialog: the filter selected as it opens, then what the user does.
    QStringList selected;
    QList<std::pair<QString, std::optional<QString>>> answers{
        {excel, QStringLiteral("/data/a.xls")}, // chooses Excel文件
        {all, std::nullopt},                    // picks 所有文件, then cancels
        {QString(), QStringLiteral("/data/b.xls")},
        {all, QStringLiteral("/data/c.txt")},
        {QString(), QStringLiteral("/data/d.ods")},
        {QString(), QStringLiteral("/data/e.txt")},
    };
    FileDialogHook::setResponder([&](FileDialogRequest& request) {
        selected << request.selectedFilter;
        const auto [choice, file] = answers.takeFirst();
        if (!choice.isEmpty())
            request.selectedFilter = choice;
        return file;
    });
    for (int i = 0; i < 5; ++i) {
        dialog.setFileName(QString());
        dialog.setFilter(kImportFilter);
        dialog.showOpenDialog();
    }
    // A filter without the entry chosen last selects its first.
    dialog.setFilter(QStringLiteral("文本|*.txt"));
    dialog.showOpenDialog();
    FileDialogHook::clear();

    QCOMPARE(selected, (QStringList{tables, excel, excel, excel, all, "文本"}));
    // Nothing of it outlives the dialog.
    CommonDialog another;
    another.setFilter(kImportFilter);
    FileDialogHook::setResponder([&](FileDialogRequest& request) {
        selected << request.selectedFilter;
        return std::optional<QString>();
    });
    another.showOpenDialog();
    FileDialogHook::clear();
    QCOMPARE(selected.last(), tables);
}

void RosterImportTest::qtDialogRemembersTheFilterChosen()
{
    const QString tables = QStringLiteral("表格文件(*.xls *.xlsx *.xlsm *.ods *.fods *.csv)");
    QTemporaryDir dir;
    const QString chosen = dir.filePath("人员.xls");
    QFile(chosen).open(QIODevice::WriteOnly);
    CommonDialog dialog;
    dialog.setFilter(kImportFilter);
    // Once the dialog's own loop runs, as the user would: another entry,
    // a file, 打开.
    QStringList selectedAtOpen;
    auto answer = [&](bool chooseExcel) {
        bool confirmed = false;
        whileModal(
            [&](QWidget* modal) {
                auto* shown = qobject_cast<QFileDialog*>(modal);
                QVERIFY2(shown, "no file dialog shown");
                selectedAtOpen << shown->selectedNameFilter();
                if (chooseExcel)
                    shown->selectNameFilter(qtNameFilters(kImportFilter).at(1));
                // Typed into the name box, which has the focus (selectFile
                // leaves a focused box alone).
                auto* name = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY2(name, "no file name box");
                name->setText(chosen);
                QMetaObject::invokeMethod(shown, "accept");
            },
            [&] { confirmed = dialog.showOpenDialog(); });
        return confirmed;
    };
    QVERIFY(answer(true));
    QCOMPARE(dialog.fileName(), chosen);
    QVERIFY(answer(false));
    QCOMPARE(selectedAtOpen, (QStringList{tables, "Excel文件(*.xls)"}));
}

void RosterImportTest::importButtonRunsTheImport()
{
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    ScriptedMessages messages;
    // One answer for each click: first a cancelled dialog, then a workbook that does not exist.
    QList<std::optional<QString>> answers{std::nullopt, file.dir() + "/no-such-workbook.xls"};
    FileDialogHook::setResponder([&](const FileDialogRequest&) { return answers.takeFirst(); });

    auto* button = window->findChild<QPushButton*>("按钮_导入");
    QTest::mouseClick(button, Qt::LeftButton);
    // Checked between the clicks, so a message from the cancelled import cannot be taken for one
    // from the second.
    QVERIFY(messages.shown.isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    FileDialogHook::clear();

    QCOMPARE(messages.texts(), QStringList{"连接失败"});
    QCOMPARE(file.rows(), kStored);
    // The table in the window still shows the one stored person after both attempts.
    QCOMPARE(window->findChild<QTableView*>("超级列表框1")->model()->rowCount(), 1);
}

QTEST_MAIN(RosterImportTest)
#include "RosterImportTest.moc"

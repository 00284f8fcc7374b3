// The "导入" button where LibreOffice cannot be had: a missing UNO module,
// and an office program that cannot start. Each is the driver-missing case:
// "连接失败" alone and the roster unchanged. A CSV file, which needs no
// office, still imports. Runs in a process of its own, before any office
// was reached.

#include "app/MainWindow.h"
#include "office/OfficeModule.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestOffice.h"
#include "tests/support/TestSupport.h"
#include "ui/CommonDialog.h"

#include <QPushButton>
#include <QtTest>

namespace {

const QList<Person> kStored{{"老王", "值班领导", "男"}};

} // namespace

class NoOfficeImportTest : public QObject {
    Q_OBJECT

private slots:
    void init() { useTestSeams(); }
    void cleanup() { resetTestSeams(); }
    void missingModuleFailsTheConnection();
    void csvFileImportsWithoutTheModule();
#ifdef DUTY_ROSTER_WITH_OFFICE
    void officeThatCannotStartFailsTheConnection_data();
    void officeThatCannotStartFailsTheConnection();
#else
    // Built without the module: the program's own look-up finds none.
    void programBuiltWithoutTheModuleFailsTheConnection();
#endif

private:
    void importAndExpectNoConnection();
};

void NoOfficeImportTest::importAndExpectNoConnection()
{
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    const QString workbook = QStringLiteral(TESTS_DATA_DIR "/workbooks/three-people.xls");
    ScriptedMessages messages;
    FileDialogHook::setResponder([&](const FileDialogRequest&) { return std::optional<QString>(workbook); });

    QTest::mouseClick(window->findChild<QPushButton*>("按钮_导入"), Qt::LeftButton);
    FileDialogHook::clear();

    QCOMPARE(messages.shown, (QList<ShownMessage>{{"连接失败", kButtonsOk, "信息："}}));
    QCOMPARE(file.rows(), kStored);
}

void NoOfficeImportTest::missingModuleFailsTheConnection()
{
    OfficeModule::setPathForTests(QDir::temp().filePath("no-such-folder/duty-roster-uno"));
    importAndExpectNoConnection();
    QVERIFY(!OfficeModule::errorString().isEmpty());
    OfficeModule::setPathForTests(QString());
}

void NoOfficeImportTest::csvFileImportsWithoutTheModule()
{
    OfficeModule::setPathForTests(QDir::temp().filePath("no-such-folder/duty-roster-uno"));
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    const QString csv = QStringLiteral(TESTS_DATA_DIR "/workbooks/three-people-gbk.csv");
    ScriptedMessages messages;
    FileDialogHook::setResponder([&](const FileDialogRequest&) { return std::optional<QString>(csv); });

    QTest::mouseClick(window->findChild<QPushButton*>("按钮_导入"), Qt::LeftButton);
    FileDialogHook::clear();
    OfficeModule::setPathForTests(QString());

    QCOMPARE(messages.texts(), QStringList{"导入结束！"});
    const QList<Person> read{{"张三", "值班领导", "男"}, {"李四", "值班人员", "女"}, {"王五", "值班人员", "男"}};
    QCOMPARE(file.rows(), kStored + read);
}

#ifdef DUTY_ROSTER_WITH_OFFICE
void NoOfficeImportTest::officeThatCannotStartFailsTheConnection_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("no such program") << QDir::temp().filePath("no-such-folder/soffice");
    QTest::newRow("program that ends with an error") << QStringLiteral("/bin/false");
}

void NoOfficeImportTest::officeThatCannotStartFailsTheConnection()
{
    QFETCH(QString, program);
    const TestOffice office(program, 20000);
    QVERIFY2(office.api(), qPrintable(TestOffice::errorString()));

    importAndExpectNoConnection();
}
#else
void NoOfficeImportTest::programBuiltWithoutTheModuleFailsTheConnection()
{
    importAndExpectNoConnection();
    // The look-up was beside the program, and found nothing there.
    QVERIFY2(OfficeModule::errorString().contains(QCoreApplication::applicationDirPath()),
             qPrintable(OfficeModule::errorString()));
}
#endif

QTEST_MAIN(NoOfficeImportTest)
#include "NoOfficeImportTest.moc"

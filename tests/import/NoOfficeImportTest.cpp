// The "导入" button where LibreOffice cannot be had: a missing UNO module,
// and an office program that cannot start. Each is the driver-missing case:
// "连接失败" alone and the roster unchanged. A CSV file, which needs no
// office, still imports. Runs in a process of its own, before any office
// was reached.

#include "app/MainWindow.h"
#include "import/RosterImport.h"
#include "office/OfficeModule.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestOffice.h"
#include "tests/support/TestSupport.h"
#include "ui/CommonDialog.h"

#include <QPushButton>
#include <QTemporaryDir>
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
    void csvFileImportsWithoutTheModule_data();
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

void NoOfficeImportTest::csvFileImportsWithoutTheModule_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QList<Person>>("added");
    const QList<Person> three{{"张三", "值班领导", "男"}, {"李四", "值班人员", "女"}, {"王五", "值班人员", "男"}};
    const QStringList done{"导入结束！"};
    QTest::newRow("GBK") << "three-people-gbk.csv" << done << three;
    QTest::newRow("UTF-16LE") << "three-people-utf16le.csv" << done << three;
    QTest::newRow("Big5") << "traditional-big5.csv" << done
                          << QList<Person>{{"張三", "值班領導", "男"}, {"陳美玲", "值班人員", "女"}, {"王五", "值班人員", "男"}};
    QTest::newRow("empty") << "empty.csv" << done << QList<Person>{};
    // No encoding reads it as ordinary text: nothing stored, and the user
    // is told why.
    QTest::newRow("unknown encoding") << "no-known-encoding.csv" << QStringList{kUnknownTextEncodingMessage}
                                      << QList<Person>{};
}

void NoOfficeImportTest::csvFileImportsWithoutTheModule()
{
    QFETCH(QString, csv);
    QFETCH(QStringList, messages);
    QFETCH(QList<Person>, added);
    OfficeModule::setPathForTests(QDir::temp().filePath("no-such-folder/duty-roster-uno"));
    RosterFile file(kStored);
    const std::unique_ptr<MainWindow> window = startMainWindow(file);
    QVERIFY(window);
    // Under a name that says CSV, whatever the bytes.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("人员.csv"));
    QVERIFY(QFile::copy(QStringLiteral(TESTS_DATA_DIR "/workbooks/") + csv, copy));
    ScriptedMessages shown;
    FileDialogHook::setResponder([&](const FileDialogRequest&) { return std::optional<QString>(copy); });

    QTest::mouseClick(window->findChild<QPushButton*>("按钮_导入"), Qt::LeftButton);
    FileDialogHook::clear();
    OfficeModule::setPathForTests(QString());

    QCOMPARE(shown.texts(), messages);
    QCOMPARE(file.rows(), kStored + added);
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

// The export button where LibreOffice cannot be had: a missing UNO module,
// and an office program that cannot start. Each gives the failure message
// alone. Runs in a process of its own, before any office was reached.

#include "app/MainWindow.h"
#include "export/ScheduleExport.h"
#include "keyring/DatabasePassword.h"
#include "office/OfficeModule.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/support/TestOffice.h"
#include "tests/support/TestSupport.h"

#include <QPushButton>
#include <QtTest>

class NoOfficeExportTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void missingModuleShowsTheFailureMessageOnly();
#ifdef DUTY_ROSTER_WITH_OFFICE
    void officeThatCannotStartShowsTheFailureMessageOnly_data();
    void officeThatCannotStartShowsTheFailureMessageOnly();
#else
    // Built without the module: the program's own look-up finds none.
    void programBuiltWithoutTheModuleShowsTheFailureMessageOnly();
#endif

private:
    void clickExportAndExpectTheFailure();
};

void NoOfficeExportTest::init()
{
    DatabasePassword::setForTests(kTestPassword);
}

void NoOfficeExportTest::cleanup()
{
    DatabasePassword::setForTests(std::nullopt);
}

void NoOfficeExportTest::clickExportAndExpectTheFailure()
{
    RosterFile file;
    MainWindow window;
    QVERIFY(prepareMainWindow(window, file.path()));
    // A desktop without a program for workbooks either.
    PrivateDesktop desktop;
    ScriptedMessages messages;

    QTest::mouseClick(window.findChild<QPushButton*>("按钮_导出"), Qt::LeftButton);

    QCOMPARE(messages.shown, (QList<ShownMessage>{{kExportFailedMessage, kButtonsOk, QStringLiteral("失败")}}));
    QVERIFY(!window.Excel工作簿1.document());
}

void NoOfficeExportTest::missingModuleShowsTheFailureMessageOnly()
{
    OfficeModule::setPathForTests(QDir::temp().filePath("no-such-folder/duty-roster-uno"));
    clickExportAndExpectTheFailure();
    QVERIFY(!OfficeModule::errorString().isEmpty());
    OfficeModule::setPathForTests(QString());
}

#ifdef DUTY_ROSTER_WITH_OFFICE
void NoOfficeExportTest::officeThatCannotStartShowsTheFailureMessageOnly_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("no such program") << QDir::temp().filePath("no-such-folder/soffice");
    QTest::newRow("program that ends with an error") << QStringLiteral("/bin/false");
}

void NoOfficeExportTest::officeThatCannotStartShowsTheFailureMessageOnly()
{
    QFETCH(QString, program);
    const TestOffice office(program, 20000);
    QVERIFY2(office.api(), qPrintable(TestOffice::errorString()));

    clickExportAndExpectTheFailure();
}
#else
void NoOfficeExportTest::programBuiltWithoutTheModuleShowsTheFailureMessageOnly()
{
    clickExportAndExpectTheFailure();
    // The look-up was beside the program, and found nothing there.
    QVERIFY2(OfficeModule::errorString().contains(QCoreApplication::applicationDirPath()),
             qPrintable(OfficeModule::errorString()));
}
#endif

QTEST_MAIN(NoOfficeExportTest)
#include "NoOfficeExportTest.moc"

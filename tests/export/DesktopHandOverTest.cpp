// "导出" where LibreOffice cannot be had: the table goes to the desktop's
// default program for .xlsx files (a fake one, registered in a private XDG
// data folder, that records the file it was given), in a private folder of
// its own; without such a program the failure message stands. Runs in a
// process of its own, before any office was reached.

#include "app/MainWindow.h"
#include "export/DesktopSpreadsheet.h"
#include "export/ScheduleExport.h"
#include "office/OfficeModule.h"
#include "tests/export/ForeignReader.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/support/TestOffice.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QPushButton>
#include <QtTest>

#include <sys/time.h>

using Rows = QList<QStringList>;

namespace {

const Rows kDays{{"2016年2月26日", "王五", "=1+1", "+1"},
                 {"2016年2月27日", "@x", "", "赵六"},
                 {"2016年2月28日", "-1", " 钱 七 ", "007"}};

const QList<ShownMessage> kExportFailed{{kExportFailedMessage, kButtonsOk, QStringLiteral("失败")}};

// Sets a folder's times back by the given number of hours.
bool makeOlder(const QString& path, int hours)
{
    const qint64 then = QDateTime::currentSecsSinceEpoch() - qint64(hours) * 3600;
    const timeval times[2] = {{time_t(then), 0}, {time_t(then), 0}};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

QStringList handOverFolders(const PrivateDesktop& desktop)
{
    return QDir(desktop.tempDir()).entryList({kHandOverFolderPrefix + "*"}, QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

class DesktopHandOverTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tableGoesToTheDesktopsProgramForWorkbooks();
    void withoutSuchAProgramTheFailureMessageStands();
    void handOversOlderThanADayAreRemoved();
#ifdef DUTY_ROSTER_WITH_OFFICE
    // Last: it loads the module.
    void officeThatCannotStartHandsOverToo();
#endif

private:
    // Clicks "导出" with the days in the grid and waits for the fake program
    // to get the file; checks what it got.
    void exportAndExpectTheHandOver(PrivateDesktop& desktop);

    std::unique_ptr<RosterFile> roster_;
    std::unique_ptr<MainWindow> window_;
};

void DesktopHandOverTest::init()
{
    useTestSeams();
    // A machine without LibreOffice's module, unless a case says otherwise.
    OfficeModule::setPathForTests(QDir::temp().filePath("no-such-folder/duty-roster-uno"));
    roster_ = std::make_unique<RosterFile>();
    window_ = startMainWindow(*roster_);
    QVERIFY(window_);
    window_->grid().setRowCount(int(kDays.size()) + 1);
    for (int j = 0; j < kDays.size(); ++j)
        for (int c = 0; c < 4; ++c)
            window_->grid().setCellText(j + 1, c, kDays[j][c]);
}

void DesktopHandOverTest::cleanup()
{
    window_.reset();
    roster_.reset();
    OfficeModule::setPathForTests(QString());
    resetTestSeams();
}

void DesktopHandOverTest::exportAndExpectTheHandOver(PrivateDesktop& desktop)
{
    desktop.registerApplication(kXlsxMimeType);
    ScriptedMessages messages;

    QTest::mouseClick(window_->按钮_导出, Qt::LeftButton);

    QVERIFY(messages.shown.isEmpty());
    QVERIFY(!window_->Excel工作簿1.document());
    QTRY_VERIFY_WITH_TIMEOUT(!desktop.openedPath().isEmpty(), 60000);
    // Through the desktop entry, found by the file's type in the MIME
    // database, never one of xdg-open's last resorts.
    QCOMPARE(desktop.lastResortsAsked(), QStringList());

    // A name that says what it is, in a folder of its own that only this
    // user may enter, in the temporary folder.
    const QFileInfo given(desktop.openedPath());
    QCOMPARE(given.fileName(), QStringLiteral("值班表 2016年2月26日至2016年2月28日.xlsx"));
    QCOMPARE(QDir(given.absolutePath()).absolutePath().section('/', 0, -2), QDir(desktop.tempDir()).absolutePath());
    QVERIFY(given.dir().dirName().startsWith(kHandOverFolderPrefix));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(given.absolutePath()) & others, QFile::Permissions());

    QString error;
    const QJsonObject read = readTableFile(desktop.openedCopy(), &error);
    QVERIFY2(!read.isEmpty(), qPrintable(error));
    const Rows table = Rows{kExportHeaders} + kDays;
    const QJsonArray rows = read["rows"].toArray();
    QCOMPARE(rows.size(), table.size());
    for (int r = 0; r < table.size(); ++r) {
        for (int c = 0; c < 4; ++c) {
            const QJsonObject cell = rows[r].toArray()[c].toObject();
            QCOMPARE(cell["text"].toString(), table[r][c]);
            if (!table[r][c].isEmpty())
                QCOMPARE(cell["kind"].toString(), QStringLiteral("s"));
        }
    }
}

void DesktopHandOverTest::tableGoesToTheDesktopsProgramForWorkbooks()
{
    PrivateDesktop desktop;
    QVERIFY(desktop.isValid());
    exportAndExpectTheHandOver(desktop);
}

void DesktopHandOverTest::withoutSuchAProgramTheFailureMessageStands()
{
    PrivateDesktop desktop;
    QVERIFY(desktop.isValid());
    ScriptedMessages messages;

    QTest::mouseClick(window_->按钮_导出, Qt::LeftButton);

    QCOMPARE(messages.shown, kExportFailed);
    QVERIFY(handOverFolders(desktop).isEmpty());
}

void DesktopHandOverTest::handOversOlderThanADayAreRemoved()
{
    PrivateDesktop desktop;
    QVERIFY(desktop.isValid());
    QDir temp(desktop.tempDir());
    for (const QString& name : {kHandOverFolderPrefix + "old", kHandOverFolderPrefix + "young", QString("other-old")})
        QVERIFY(temp.mkpath(name + "/值班表.xlsx.d"));
    QVERIFY(makeOlder(temp.filePath(kHandOverFolderPrefix + "old"), 25));
    QVERIFY(makeOlder(temp.filePath(kHandOverFolderPrefix + "young"), 23));
    QVERIFY(makeOlder(temp.filePath("other-old"), 48));

    exportAndExpectTheHandOver(desktop);

    QVERIFY(!temp.exists(kHandOverFolderPrefix + "old"));
    QVERIFY(temp.exists(kHandOverFolderPrefix + "young"));
    QVERIFY(temp.exists("other-old"));
    QCOMPARE(handOverFolders(desktop).size(), 2);
}

#ifdef DUTY_ROSTER_WITH_OFFICE
void DesktopHandOverTest::officeThatCannotStartHandsOverToo()
{
    OfficeModule::setPathForTests(QString());
    const TestOffice office(QStringLiteral("/bin/false"), 20000);
    QVERIFY2(office.api(), qPrintable(TestOffice::errorString()));
    PrivateDesktop desktop;
    QVERIFY(desktop.isValid());
    exportAndExpectTheHandOver(desktop);
}
#endif

QTEST_MAIN(DesktopHandOverTest)
#include "DesktopHandOverTest.moc"

// An office this program started ends with the program (its event loop
// ending, as when the last window closes or on SIGTERM) unless it shows a document of
// the user's: a hidden copy of a workbook left open (an import given up
// while the office was busy) is closed first, and an office still starting
// (its start given up) is ended without waiting for it. The processes of
// the test's private profile are looked at once the loop has ended.

#include "app/TerminationSignals.h"
#include "office/uno/OfficeAbi.h"
#include "tests/support/TestOffice.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>

namespace {

// The program's event loop ends as when its last window closes.
void endTheProgramsLoop()
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

} // namespace

class OfficeEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TerminationSignals::endProgramOnTermination(); }
    void hiddenCopyIsClosedAndTheOfficeEnds_data();
    void hiddenCopyIsClosedAndTheOfficeEnds();
    void officeStillStartingIsEnded();
};

// However the program ends: its last window closed (the event loop ends),
// or SIGTERM (a task manager, `kill`, a logout), which ends it the same way.
void OfficeEndTest::hiddenCopyIsClosedAndTheOfficeEnds_data()
{
    QTest::addColumn<bool>("terminated");
    QTest::newRow("window closed") << false;
    QTest::newRow("SIGTERM") << true;
}

void OfficeEndTest::hiddenCopyIsClosedAndTheOfficeEnds()
{
    QFETCH(bool, terminated);
    const TestOffice office;
    const DutyOfficeApi* api = office.api();
    QVERIFY2(api, qPrintable(TestOffice::errorString()));
    QCOMPARE(api->connect(), 1);
    const QString path = QStringLiteral(TESTS_DATA_DIR "/workbooks/three-people.xls");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    int error = 0;
    DutyOfficeDocument* copy =
        api->openWorkbook(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), &error);
    QVERIFY(copy);
    const QList<int> processes = office.processes();
    QVERIFY(!processes.isEmpty());

    if (terminated) {
        QTimer::singleShot(0, qApp, [] { std::raise(SIGTERM); });
        QCoreApplication::exec();
    } else {
        endTheProgramsLoop();
    }

    // Killed processes go once the kernel has taken them down, which on a
    // busy machine is not at once.
    for (int pid : processes)
        QTRY_VERIFY2_WITH_TIMEOUT(TestOffice::hasEnded(pid), qPrintable(QString::number(pid)), 10000);
    api->release(copy);
}

void OfficeEndTest::officeStillStartingIsEnded()
{
    // An office that takes far longer to come up than the start may wait.
    QTemporaryDir dir;
    const QString slow = dir.filePath(QStringLiteral("slow-soffice"));
    {
        QFile script(slow);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nsleep 600\nexec /usr/lib/libreoffice/program/soffice \"$@\"\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const TestOffice office(slow, 1000);
    const DutyOfficeApi* api = office.api();
    QVERIFY2(api, qPrintable(TestOffice::errorString()));
    // Started, and not answering in time.
    QCOMPARE(api->connect(), 2);
    const QList<int> processes = office.processes();
    QVERIFY(!processes.isEmpty());

    endTheProgramsLoop();

    // Killed processes go once the kernel has taken them down, which on a
    // busy machine is not at once.
    for (int pid : processes)
        QTRY_VERIFY2_WITH_TIMEOUT(TestOffice::hasEnded(pid), qPrintable(QString::number(pid)), 10000);
}

QTEST_MAIN(OfficeEndTest)
#include "OfficeEndTest.moc"

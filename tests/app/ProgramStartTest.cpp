// What the program does before its window appears: where it looks for its
// files, that it writes no core dump, and which password it opens the
// roster with.

#include "app/ProgramStart.h"
#include "keyring/DatabasePassword.h"
#include "tests/support/ReadPassword.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QtTest>

#include <csignal>

#include <sys/prctl.h>
#include <sys/resource.h>

class ProgramStartTest : public QObject {
    Q_OBJECT

private slots:
    void workingDirectoryBecomesTheProgramsFolder()
    {
        QDir::setCurrent(QDir::tempPath());
        ProgramStart::prepareProcess();
        QCOMPARE(QDir::currentPath(), QCoreApplication::applicationDirPath());
    }

    // The start makes the process non-dumpable and sets its core size to
    // zero, hard limit too, so that nothing can raise it again.
    void noCoreDumpAfterTheStart()
    {
        ProgramStart::prepareProcess();
        QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
        rlimit core{};
        QCOMPARE(getrlimit(RLIMIT_CORE, &core), 0);
        QCOMPARE(core.rlim_cur, rlim_t(0));
        QCOMPARE(core.rlim_max, rlim_t(0));
    }

    // Whoever started the program may have left SIGCHLD ignored, which the
    // program inherits: no child's end could be waited for then (xdg-mime's
    // answer, xdg-open's verdict: the hand-over always failed). The start
    // gives it back its default.
    void childrensEndsAreHeardAfterTheStart()
    {
        std::signal(SIGCHLD, SIG_IGN);
        ProgramStart::prepareProcess();
        QProcess child;
        child.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 3);
    }

    // No session bus at all (the address leads nowhere): the default applies.
    void defaultPasswordWithoutASessionBus()
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/duty-roster-test-bus");
        const DatabasePassword::Lookup lookup = readPassword();
        QCOMPARE(lookup.outcome, DatabasePassword::Outcome::Default);
        QCOMPARE(lookup.password.view(), QStringLiteral("kqt7.3"));
    }

    void injectedPasswordWins()
    {
        DatabasePassword::setForTests(QStringLiteral("another"));
        QCOMPARE(readPassword().password.view(), QStringLiteral("another"));
        DatabasePassword::setForTests(std::nullopt);
    }
};

QTEST_MAIN(ProgramStartTest)
#include "ProgramStartTest.moc"

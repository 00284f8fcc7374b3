// What the program does before its window appears: where it looks for its
// files and which password it opens the roster with.

#include "app/DatabasePassword.h"
#include "app/ProgramStart.h"

#include <QApplication>
#include <QDir>
#include <QtTest>

class ProgramStartTest : public QObject {
    Q_OBJECT

private slots:
    void workingDirectoryBecomesTheProgramsFolder()
    {
        QDir::setCurrent(QDir::tempPath());
        ProgramStart::prepareProcess();
        QCOMPARE(QDir::currentPath(), QCoreApplication::applicationDirPath());
    }

    // No secret store runs here: the default applies.
    void defaultPasswordWhenNoSecretStoreAnswers()
    {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QCOMPARE(DatabasePassword::read(), QStringLiteral("kqt7.3"));
    }

    void injectedPasswordWins()
    {
        DatabasePassword::setForTests(QStringLiteral("another"));
        QCOMPARE(DatabasePassword::read(), QStringLiteral("another"));
        DatabasePassword::setForTests(std::nullopt);
    }
};

QTEST_MAIN(ProgramStartTest)
#include "ProgramStartTest.moc"

/*
 * Puts a fixed clock and password in place for window tests, and brings a main window up through
 * the program's own early roster open.
 */
#include "tests/support/MainWindowFixture.h"

#include "app/Clock.h"
#include "app/EarlyRosterOpen.h"
#include "app/ProgramStart.h"
#include "keyring/DatabasePassword.h"

#include <QtTest>

void useTestSeams(const QDateTime& now)
{
    DatabasePassword::setForTests(kTestPassword);
    Clock::setNowForTests(now);
}

void resetTestSeams()
{
    DatabasePassword::setForTests(std::nullopt);
    Clock::setNowForTests(QDateTime());
}

bool prepareMainWindow(MainWindow& window, const QString& rosterFile)
{
    const std::unique_ptr<EarlyRosterOpen> opening = ProgramStart::startRosterOpen(rosterFile);
    return window.onMainWindowCreated(*opening);
}

std::unique_ptr<MainWindow> startMainWindow(const RosterFile& file)
{
    auto w = std::make_unique<MainWindow>();
    if (!prepareMainWindow(*w, file.path()))
        return nullptr;
    w->showCentred();
    // An unexposed window only warns and is still returned, so nullptr keeps its one meaning:
    // preparing the window failed.
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("main window not exposed");
    return w;
}

#include "tests/support/MainWindowFixture.h"

#include "app/Clock.h"
#include "app/DatabasePassword.h"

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

std::unique_ptr<MainWindow> startMainWindow(const RosterFile& file)
{
    auto w = std::make_unique<MainWindow>(file.path());
    if (!w->onMainWindowCreated())
        return nullptr;
    w->showCentred();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("main window not exposed");
    return w;
}

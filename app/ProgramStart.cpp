#include "app/ProgramStart.h"

#include "app/EarlyRosterOpen.h"
#include "app/MainWindow.h"
#include "app/ProcessHardening.h"
#include "app/RosterLocation.h"
#include "app/TerminationSignals.h"
#include "keyring/BackgroundPasswordLookup.h"
#include "keyring/SessionBusCheck.h"
#include "ui/GuiFont.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <csignal>

namespace {

// What the window and Qt's own dialogs need before they are built: the
// program's icon, its Chinese font, and Chinese for the file dialog and the
// calendar.
void prepareLooks()
{
    useChineseFontEverywhere();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/duty-roster.png")));
    static QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
}

}

bool ProgramStart::beginStart()
{
    TerminationSignals::catchSignals();
    TerminationSignals::setStarting(true);
    const SessionBusCheck::Result checked = SessionBusCheck::keepOnlyAnsweringBus({}, TerminationSignals::arrivedFd());
    return checked.verdict != SessionBusCheck::Verdict::Stopped && !TerminationSignals::arrived();
}

void ProgramStart::prepareProcess()
{
    // Before anything can hold the password.
    ProcessHardening::forbidCoreDumps();
    // Whoever started the program may have left SIGCHLD ignored, and then
    // the end of no program it starts can be waited for (xdg-mime's answer,
    // xdg-open's verdict).
    std::signal(SIGCHLD, SIG_DFL);

    QApplication::setApplicationName(QStringLiteral("duty-roster"));
    TerminationSignals::endProgramOnTermination();

    // Relative file names, the roster file's among them, resolve beside the
    // program.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
}

std::unique_ptr<EarlyRosterOpen> ProgramStart::startRosterOpen(const QString& fileName, bool prepareWhenMissing)
{
    return std::make_unique<EarlyRosterOpen>(fileName, std::make_unique<BackgroundPasswordLookup>(),
                                             prepareWhenMissing);
}

std::unique_ptr<MainWindow> ProgramStart::openMainWindow()
{
    // The password look-up and the keyed open (SQLCipher's key derivation
    // is slow by design) run on a thread of their own, from here on, while
    // everything else is prepared and the window and its controls are built.
    const RosterLocation roster = rosterLocation(QCoreApplication::applicationDirPath(), userDataHome());
    const std::unique_ptr<EarlyRosterOpen> opening = startRosterOpen(roster.path, roster.prepareWhenMissing);
    prepareLooks();
    auto window = std::make_unique<MainWindow>();
    if (!window->onMainWindowCreated(*opening)) {
        TerminationSignals::setStarting(false);
        return nullptr;
    }
    window->showCentred();
    TerminationSignals::setStarting(false);
    return window;
}

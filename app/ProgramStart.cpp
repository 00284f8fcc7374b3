#include "app/ProgramStart.h"

#include "app/MainWindow.h"
#include "app/ProcessHardening.h"
#include "app/StartupRosterOpen.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

void ProgramStart::prepareProcess()
{
    // Before anything can hold the password.
    ProcessHardening::forbidCoreDumps();

    QApplication::setApplicationName(QStringLiteral("duty-roster"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/duty-roster.png")));

    // Relative file names, the roster file's among them, resolve beside the
    // program.
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    // Qt's own dialogs (the file dialog, the calendar) speak Chinese too.
    static QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
}

std::unique_ptr<MainWindow> ProgramStart::openMainWindow()
{
    // The password look-up and the keyed open (SQLCipher's key derivation
    // is slow by design) run on a thread of their own while the window and
    // its controls are built here.
    StartupRosterOpen opening(kRosterFileName);
    auto window = std::make_unique<MainWindow>(kRosterFileName);
    if (!window->onMainWindowCreated(opening))
        return nullptr;
    window->showCentred();
    return window;
}

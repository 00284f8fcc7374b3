#include "app/ProgramStart.h"

#include "app/MainWindow.h"
#include "app/ProcessHardening.h"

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
    auto window = std::make_unique<MainWindow>();
    if (!window->onMainWindowCreated())
        return nullptr;
    window->showCentred();
    return window;
}

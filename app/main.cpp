#include "app/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("duty-roster"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/duty-roster.png")));

    // Relative file names, the roster file's among them, resolve beside the
    // program.
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    // Qt's own dialogs (the file dialog, the calendar) speak Chinese too.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    MainWindow window;
    if (!window.onMainWindowCreated())
        return 0;
    window.showCentred();
    return QApplication::exec();
}

#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/ProgramStart.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (const std::optional<std::string> answer = CommandLine::answer(argc, argv))
        return CommandLine::print(*answer);
    if (!ProgramStart::beginStart())
        return 0; // a termination signal while the session bus was checked
    QApplication app(argc, argv);
    ProgramStart::prepareProcess();
    const std::unique_ptr<MainWindow> window = ProgramStart::openMainWindow();
    if (!window)
        return 0;
    // Closing the main window, the last one, ends the loop with code 0.
    return QApplication::exec();
}

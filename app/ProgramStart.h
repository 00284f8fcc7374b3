#pragma once

#include <memory>

class MainWindow;

// The start of the program, step by step: the process stops writing core
// dumps, the working directory becomes the program's folder, Qt's own
// dialogs speak Chinese, then the main window is built hidden, prepared and
// shown centred.
namespace ProgramStart {

void prepareProcess();

// The prepared, shown main window; nullptr when the roster file could not
// be opened (the user has been told, and the program ends with code 0).
std::unique_ptr<MainWindow> openMainWindow();

}

#pragma once

#include <QString>

// Where the file dialogs open: the user's documents folder as the desktop
// names it (its user-dirs file, ~/Documents without one), or the home
// folder where that folder is not there.
QString documentsFolder();

#pragma once

#include "office/uno/OfficeAbi.h"

#include <QString>

// The program's way into its LibreOffice module (duty-roster-uno beside the
// program). The module is loaded on first use, never before an export or
// an import starts, and stays loaded; a program without LibreOffice runs
// until then and gets no table.
namespace OfficeModule {

// The module's table, loading the module first; null when it cannot be
// loaded or was built for another table.
const DutyOfficeApi* api();

// The table if the module is loaded already; never loads it.
const DutyOfficeApi* loadedApi();

// Why the module could not be loaded, for tests and benchmarks.
QString errorString();

// Tests and benchmarks load the module from elsewhere (a missing file stands
// for a machine without LibreOffice). Takes effect for a module not yet loaded.
void setPathForTests(const QString& path);

} // namespace OfficeModule

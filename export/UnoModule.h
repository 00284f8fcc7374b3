#pragma once

#include "export/uno/CalcAbi.h"

#include <QString>

// The program's way into its UNO module (duty-roster-uno beside the
// program). The module is loaded on first use, never before an export or
// an import starts, and stays loaded; a program without LibreOffice runs
// until then and gets no tables.
namespace UnoModule {

// The function named entry of the module, loading it first; null when the
// module cannot be loaded or has no such entry.
void* resolve(const char* entry);

// A table of the module, or null when it cannot be had or was built for
// another version of the tables.
template <typename Table>
const Table* table(const char* entry)
{
    using Entry = const Table* (*)();
    const auto function = reinterpret_cast<Entry>(resolve(entry));
    const Table* t = function ? function() : nullptr;
    return t && t->abiVersion == DUTY_UNO_ABI_VERSION ? t : nullptr;
}

inline const DutyUnoOfficeApi* office() { return table<DutyUnoOfficeApi>(DUTY_UNO_OFFICE_ENTRY); }
inline const DutyUnoCalcApi* calc() { return table<DutyUnoCalcApi>(DUTY_UNO_CALC_ENTRY); }

// Why the module could not be loaded, for tests and benchmarks.
QString errorString();

// Tests load the module from elsewhere (a missing file stands for a machine
// without LibreOffice). Takes effect for a module not yet loaded.
void setPathForTests(const QString& path);

} // namespace UnoModule

#pragma once

// The C interface between the program and its UNO module
// (libduty-roster-uno.so beside the program). The program never links the
// UNO libraries: it loads the module with QLibrary when an export or an
// import starts and resolves one entry point per feature by name. Each entry
// point returns a table of plain C functions; nothing but C types, opaque
// handles and UTF-16 texts cross the boundary, and no exception ever does.
//
// This header holds what every feature shares: the symbol visibility macro
// and the office connection. Features declare their own tables beside it
// (CalcAbi.h for the export).

#ifdef __cplusplus
#define DUTY_UNO_EXTERN_C extern "C"
#else
#define DUTY_UNO_EXTERN_C
#endif

#if defined(_WIN32)
#define DUTY_UNO_ENTRY DUTY_UNO_EXTERN_C __declspec(dllexport)
#else
#define DUTY_UNO_ENTRY DUTY_UNO_EXTERN_C __attribute__((visibility("default")))
#endif

// Raised whenever a table changes shape; the program refuses a module whose
// tables do not carry the version it was built with.
#define DUTY_UNO_ABI_VERSION 1

// How the module starts an office when none answers. Empty or null fields
// keep the defaults: the office installed beside the UNO libraries, the
// user's own profile, kDutyUnoDefaultStartTimeoutMs.
typedef struct DutyUnoStartSettings {
    const char* officeProgram;  // UTF-8 path of the soffice program
    const char* userProfileDir; // UTF-8 path of a private profile directory
    int startTimeoutMs;         // how long to wait for a started office
} DutyUnoStartSettings;

enum { kDutyUnoDefaultStartTimeoutMs = 60000 };

typedef struct DutyUnoOfficeApi {
    int abiVersion;
    // Reaches the office, starting one when none answers on the module's
    // pipe, and keeps the connection for later calls. 1 when reached.
    int (*connect)(void);
    // Applies to the next start; a running office is kept.
    void (*setStartSettings)(const DutyUnoStartSettings* settings);
    // Ends the office this module started, if any, closing its documents
    // without saving; an office the module did not start is left running.
    void (*shutDown)(void);
} DutyUnoOfficeApi;

#define DUTY_UNO_OFFICE_ENTRY "duty_uno_office_api"
DUTY_UNO_ENTRY const DutyUnoOfficeApi* duty_uno_office_api(void);

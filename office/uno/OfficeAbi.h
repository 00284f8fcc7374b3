#pragma once

// The one C table between the program and its LibreOffice module
// (libduty-roster-uno.so beside the program). The program never links the
// UNO libraries: it loads the module with QLibrary when an export or an
// import starts and resolves the single entry point below. Only C types,
// an opaque document handle and UTF-16 texts cross; no exception ever does.
//
// Every function is a plain, blocking request: the program runs each on a
// thread of its own under a time limit, and may give one up. So every
// function may be called from any thread, and one that is still blocked on
// an office that stopped answering never holds up another.

#ifdef __cplusplus
#define DUTY_OFFICE_EXTERN_C extern "C"
#else
#define DUTY_OFFICE_EXTERN_C
#endif

#if defined(_WIN32)
#define DUTY_OFFICE_ENTRY DUTY_OFFICE_EXTERN_C __declspec(dllexport)
#else
#define DUTY_OFFICE_ENTRY DUTY_OFFICE_EXTERN_C __attribute__((visibility("default")))
#endif

// Raised whenever the table changes shape; the program refuses a module
// built for another.
#define DUTY_OFFICE_ABI_VERSION 7

typedef struct DutyOfficeDocument DutyOfficeDocument;

// How the module starts an office when none answers on its pipe. Null
// fields keep the defaults: soffice beside the UNO libraries, the user's own
// profile, kDutyOfficeDefaultStartMs.
typedef struct DutyOfficeStartSettings {
    const char* officeProgram;  // UTF-8 path of the soffice program
    const char* userProfileDir; // UTF-8 path of a private profile folder
    int startTimeoutMs;         // how long a started office may take to answer
} DutyOfficeStartSettings;

enum { kDutyOfficeDefaultStartMs = 90000 };

// What a cell holds; for a formula, the kind of its result.
enum DutyOfficeCellKind {
    kDutyCellEmpty = 0,
    kDutyCellText = 1,
    kDutyCellNumber = 2,
    kDutyCellLogical = 3,
    kDutyCellDate = 4,
    kDutyCellTime = 5,
    kDutyCellDateTime = 6,
    kDutyCellError = 7,
    // Only from readCell: a formula, whatever its result.
    kDutyCellFormula = 8
};

// Why a workbook could not be opened.
enum DutyOfficeOpenError {
    kDutyOpened = 0,
    kDutyOpenNoOffice = 1,
    kDutyOpenNotAWorkbook = 2
};

// Receives one cell, row and column counted from 0. A number is the value,
// for dates and times days since 1899-12-30; the text is the cell's exact
// characters, or an error as the cell shows it. Valid during the call only.
typedef void (*DutyOfficeCellReceiver)(void* context, int row, int column, int kind, double number,
                                       const char16_t* text, int length);

// How a sheet prints, as read back for checks. Rows count from 0.
typedef struct DutyOfficePrintLayout {
    int headerShown;
    int footerShown;
    int footerHasPageNumber;  // a page-number field in the footer's middle part
    int centredHorizontally;
    int titleRowsRepeated;    // rows firstTitleRow to lastTitleRow on every page
    int firstTitleRow;
    int lastTitleRow;
} DutyOfficePrintLayout;

typedef struct DutyOfficeApi {
    int abiVersion;

    // Applies to the next start; a running office is kept.
    void (*setStartSettings)(const DutyOfficeStartSettings* settings);
    // Reaches the office on the module's pipe, starting one when none
    // answers there, and keeps the connection. 1 when reached; 2 when an
    // office was started but did not answer in the time allowed (slow, not
    // missing); 0 when none can be had.
    int (*connect)(void);
    // Forgets the connection without asking the office anything, so that
    // the next request connects anew; requests still waiting on the old one
    // finish there.
    void (*dropConnection)(void);

    // A new, untitled spreadsheet document, hidden. Null on failure.
    DutyOfficeDocument* (*newSpreadsheet)(void);
    // Loads a workbook from the bytes of its file, as the program read
    // them (the office never opens the user's file, so neither its name nor
    // the office's locale matters), hidden: macros never run, links never
    // updated, no dialog. Only Excel and OpenDocument workbooks count. Null
    // on failure, with the reason in *error (a DutyOfficeOpenError) when not
    // null.
    DutyOfficeDocument* (*openWorkbook)(const unsigned char* bytes, long long size, int* error);
    // Shows the document's window. 1 when shown.
    int (*show)(DutyOfficeDocument* document);
    // Stores rows x columns texts, row by row, as literal text (never a
    // formula, number or date) into the sheet at index (from 0), from cell
    // (top, left), a block of rows with each request to the office (a
    // year's table is one block), then with fitColumns fits those columns
    // to their contents. 1 when stored.
    int (*writeTexts)(DutyOfficeDocument* document, int sheet, int top, int left, int rows, int columns,
                      const char16_t* const* texts, const int* lengths, int fitColumns);
    // The used area from a1 of the sheet named name (Latin letters without
    // regard to case), only its first maxColumns columns: sets *rows and
    // *columns, then hands every cell that is not empty to the receiver,
    // row by row. 1 when read; 0 without such a sheet or on failure.
    int (*readUsedArea)(DutyOfficeDocument* document, const char16_t* name, int length, int maxColumns, int* rows,
                        int* columns, DutyOfficeCellReceiver receiver, void* context);
    // Closes the document without saving and releases the handle.
    void (*close)(DutyOfficeDocument* document);
    // Releases the handle; the document stays open.
    void (*release)(DutyOfficeDocument* document);

    // Ends the office this module started within about withinMs: closes
    // its hidden documents (the program's own copies) without saving, then
    // ends it when it shows no document; with force, closes those too and
    // ends it anyway; killed when it has not ended by then. One that does
    // not answer in that time (busy with a request given up on, or hung) is
    // killed when no document of it was ever shown, and left as it is
    // otherwise; one still starting, that never answered, is killed at
    // once. An office the module did not start is only let go. 1 when no
    // office this module started is left running; 0 when it stays.
    int (*endStartedOffice)(int force, int withinMs);
    // For an office that may still work on a request given up on (a load
    // cannot be stopped half-way): 1 when it answers within withinMs, or
    // cannot be reached at all; otherwise the office this module started is
    // killed, when none of its documents was ever shown, so that the next
    // request starts a fresh one (2), and any other stays as it is (0).
    int (*endBusyOffice)(int withinMs);
    // The process id of the office launcher this module started, 0 for none;
    // the office runs in that launcher's process group. For tests.
    int (*startedProcessId)(void);

    // For checks: one cell as the office holds it (kind of content, with
    // kDutyCellFormula for any formula, and its text) and a column's width
    // beside the width that fits its contents, in 1/100 mm.
    int (*readCell)(DutyOfficeDocument* document, int sheet, int row, int column, DutyOfficeCellReceiver receiver,
                    void* context);
    int (*columnWidth)(DutyOfficeDocument* document, int sheet, int column, int* width, int* optimalWidth);
    // Whether the document's window is shown; 0 also when unknown.
    int (*isVisible)(DutyOfficeDocument* document);

    // Makes the sheet print as a table: its page style's header holds the
    // header text in its middle part alone, its footer "第 N 页" with the
    // page number; every cell from (top, left) to (bottom, right) gets thin
    // borders all round, row top repeats on every printed page, and the
    // pages are centred horizontally. Cells and their contents stay as they
    // are. 1 when done.
    int (*makePrintReady)(DutyOfficeDocument* document, int sheet, int top, int left, int bottom, int right,
                          const char16_t* header, int headerLength);
    // For checks: how the sheet prints. The header's and the footer's texts
    // go to the receiver as cells of row 0 (header) and row 1 (footer),
    // columns 0 to 2 for their left, middle and right parts.
    int (*readPrintLayout)(DutyOfficeDocument* document, int sheet, DutyOfficePrintLayout* layout,
                           DutyOfficeCellReceiver receiver, void* context);
    // For checks: the widths of a cell's top, bottom, left and right border
    // lines, in 1/100 mm; 0 for none.
    int (*readCellBorders)(DutyOfficeDocument* document, int sheet, int row, int column, int* widths);

    // What the module asks, on a request's own thread, between the steps of
    // a long request (readUsedArea, writeTexts, makePrintReady): nonzero
    // when the program has given that request up, which then ends at that
    // step and fails. Null asks nothing.
    void (*setGiveUpCheck)(int (*givenUp)(void));
    // For checks: how many blocks of rows readUsedArea and writeTexts have
    // read or stored since the module was loaded, so that a test can tell
    // that a given-up request went no further than the block at hand.
    long long (*blocksDone)(void);
} DutyOfficeApi;

#define DUTY_OFFICE_ENTRY_NAME "duty_office_api"
DUTY_OFFICE_ENTRY const DutyOfficeApi* duty_office_api(void);

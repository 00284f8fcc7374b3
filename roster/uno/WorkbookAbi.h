#pragma once

// The import's table of the UNO module: a workbook file loaded hidden and
// read-only into the office, and one of its sheets read as a whole. Every
// request to the office is bounded in time; one that takes too long counts
// as failed, and whatever it still opens later is closed again.

#include "export/uno/UnoModuleAbi.h"

typedef struct DutyWorkbook DutyWorkbook;

// What a cell holds, for a formula the kind of its result.
enum DutySheetValueKind {
    kDutySheetEmpty = 0,
    kDutySheetText = 1,
    kDutySheetNumber = 2,
    kDutySheetLogical = 3,
    kDutySheetDate = 4,
    kDutySheetTime = 5,
    kDutySheetDateTime = 6,
    kDutySheetError = 7
};

// Why a workbook could not be opened.
enum DutyWorkbookOpenError {
    kDutyWorkbookOpened = 0,
    kDutyWorkbookNoOffice = 1,   // no office could be reached
    kDutyWorkbookNotAWorkbook = 2, // the office could not load it as an Excel workbook
    kDutyWorkbookTimedOut = 3
};

// Receives one cell that is not empty, row and column counted from 0. A
// number is a value, or for dates and times days since 1899-12-30; the text
// is a cell's text, or an error as the cell shows it. Valid only during the
// call.
typedef void (*DutySheetCellReceiver)(void* context, int row, int column, int kind, double number,
                                      const char16_t* text, int length);

typedef struct DutyUnoWorkbookApi {
    int abiVersion;
    // Loads the workbook at the system path into the connected office:
    // hidden, read-only, macros never run, links never updated, no dialog.
    // Only the Excel formats count as workbooks. Null on failure, with the
    // reason in *error when error is not null.
    DutyWorkbook* (*open)(const char16_t* path, int length, int* error);
    // Reads the used area of the sheet with that name (letter case ignored),
    // from its first cell a1, in one request for the values: sets *rows and
    // *columns, then hands every cell that is not empty to the receiver, row
    // by row. 1 when read; 0 when there is no such sheet or reading failed.
    int (*readSheet)(DutyWorkbook* workbook, const char16_t* name, int length, int* rows, int* columns,
                     DutySheetCellReceiver receiver, void* context);
    // Closes the document without saving and releases the handle.
    void (*close)(DutyWorkbook* workbook);
    // How long one request may take; 0 restores the default.
    void (*setRequestTimeoutMs)(int milliseconds);
} DutyUnoWorkbookApi;

enum { kDutyWorkbookDefaultRequestTimeoutMs = 60000 };

#define DUTY_UNO_WORKBOOK_ENTRY "duty_uno_workbook_api"
DUTY_UNO_ENTRY const DutyUnoWorkbookApi* duty_uno_workbook_api(void);

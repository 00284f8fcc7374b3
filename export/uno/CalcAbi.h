#pragma once

// The export's table of the UNO module: new Calc documents, their sheets and
// cell ranges as opaque handles. A function given a null handle does
// nothing; a failing request returns null or 0 and is otherwise dropped.
// Every handle that a function returns is released with its release
// function; releasing a document handle never closes the document.

#include "export/uno/UnoModuleAbi.h"

typedef struct DutyCalcDocument DutyCalcDocument;
typedef struct DutyCalcSheet DutyCalcSheet;
typedef struct DutyCalcRange DutyCalcRange;

// What a cell holds, as read back.
enum DutyCalcCellKind { kDutyCalcEmpty = 0, kDutyCalcValue = 1, kDutyCalcText = 2, kDutyCalcFormula = 3 };

// Receives a text the module reads; valid only during the call.
typedef void (*DutyCalcTextReceiver)(void* context, const char16_t* text, int length);

typedef struct DutyUnoCalcApi {
    int abiVersion;
    // A new, untitled spreadsheet document in the connected office, its
    // window still hidden; null without an office or when it fails.
    DutyCalcDocument* (*newDocument)(void);
    void (*setVisible)(DutyCalcDocument* document, int visible);
    // The sheet at index (from 0) of the document's sheets.
    DutyCalcSheet* (*sheetAt)(DutyCalcDocument* document, int index);
    // The range named like "a1:b2" on the sheet.
    DutyCalcRange* (*rangeByName)(DutyCalcSheet* sheet, const char16_t* name, int length);
    // Stores the text as literal text in every cell of the range: it is
    // never read as a formula, a number or a date. 1 when stored.
    int (*setText)(DutyCalcRange* range, const char16_t* text, int length);

    // Reading back, for checks: the top-left cell's kind and its text.
    int (*cellKind)(DutyCalcRange* range);
    void (*cellText)(DutyCalcRange* range, DutyCalcTextReceiver receiver, void* context);
    // Whether the document's window is shown; 0 also when unknown.
    int (*isVisible)(DutyCalcDocument* document);
    // Closes the document without saving.
    void (*close)(DutyCalcDocument* document);

    void (*releaseDocument)(DutyCalcDocument* document);
    void (*releaseSheet)(DutyCalcSheet* sheet);
    void (*releaseRange)(DutyCalcRange* range);
} DutyUnoCalcApi;

#define DUTY_UNO_CALC_ENTRY "duty_uno_calc_api"
DUTY_UNO_ENTRY const DutyUnoCalcApi* duty_uno_calc_api(void);

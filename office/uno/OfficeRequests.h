/*
 * Declares the requests made on a document handle: newSpreadsheet and openWorkbook give the handle
 * that the others take.
 */
#pragma once

// The module's requests, as its C table lists them (OfficeAbi.h says what
// each does).

#include "office/uno/OfficeAbi.h"

DutyOfficeDocument* newSpreadsheet();
int showDocument(DutyOfficeDocument* document);
int writeTexts(DutyOfficeDocument* document, int sheet, int top, int left, int rows, int columns,
               const char16_t* const* texts, const int* lengths, int fitColumns);
int readCell(DutyOfficeDocument* document, int sheet, int row, int column, DutyOfficeCellReceiver receiver,
             void* context);
int columnWidth(DutyOfficeDocument* document, int sheet, int column, int* width, int* optimalWidth);
int isVisible(DutyOfficeDocument* document);
void closeDocument(DutyOfficeDocument* document);
void releaseDocument(DutyOfficeDocument* document);

DutyOfficeDocument* openWorkbook(const unsigned char* bytes, long long size, int* error);
int readUsedArea(DutyOfficeDocument* document, const char16_t* name, int length, int maxColumns, int* rows,
                 int* columns, DutyOfficeCellReceiver receiver, void* context);

// Both ends of the range are included, and row top repeats on each page. A failure part way gives
// 0 but keeps the steps already done.
int makePrintReady(DutyOfficeDocument* document, int sheet, int top, int left, int bottom, int right,
                   const char16_t* header, int headerLength);
// Hands the receiver six texts: row 0 the header, row 1 the footer, columns 0 to 2 left, centre,
// right.
int readPrintLayout(DutyOfficeDocument* document, int sheet, DutyOfficePrintLayout* layout,
                    DutyOfficeCellReceiver receiver, void* context);
// widths needs room for four: top, bottom, left, right, in 1/100 mm.
int readCellBorders(DutyOfficeDocument* document, int sheet, int row, int column, int* widths);

#pragma once

// Reading one sheet of a loaded workbook, with as few requests to the
// office as the values allow.

#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <rtl/ustring.hxx>

#include <functional>

struct SheetCell {
    int row = 0;
    int column = 0;
    int kind = 0; // DutyOfficeCellKind
    double number = 0;
    rtl::OUString text;
};

// Reads the used area from a1 of the sheet named name, Latin letters
// compared without regard to case (an exact match first), of it only the
// first maxColumns columns (all for 0): tells size its rows and columns,
// then hands take every cell that is not empty, row by row, a block of rows
// at a time (the sheet is never held whole). Texts hold the cells' exact
// characters. False without such a sheet; throws what UNO throws, and
// whatever was handed over then is no reading.
bool readSheetArea(const css::uno::Reference<css::sheet::XSpreadsheetDocument>& document, const rtl::OUString& name,
                   int maxColumns, const std::function<void(int rows, int columns)>& size,
                   const std::function<void(const SheetCell&)>& take);

// The name of the filter the office loaded the document with.
rtl::OUString loadFilterOf(const css::uno::Reference<css::uno::XInterface>& component);

// Whether the office loaded the file with one of its filters for Excel or
// OpenDocument workbooks (a text file it takes for a one-sheet table does
// not count).
bool isWorkbookFilter(const rtl::OUString& filterName);

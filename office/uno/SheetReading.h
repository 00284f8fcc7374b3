#pragma once

// Reading one sheet of a loaded workbook into memory, with as few requests
// to the office as the values allow.

#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <rtl/ustring.hxx>

#include <vector>

struct SheetCell {
    int row = 0;
    int column = 0;
    int kind = 0; // DutyOfficeCellKind
    double number = 0;
    rtl::OUString text;
};

struct SheetArea {
    bool found = false;
    int rows = 0;
    int columns = 0;
    std::vector<SheetCell> cells; // the cells that are not empty, row by row
};

// The used area from a1 of the sheet named name, Latin letters compared
// without regard to case (an exact match first), of it only the first
// maxColumns columns (all for 0). Texts hold the cells' exact characters.
// Throws what UNO throws.
SheetArea readSheetArea(const css::uno::Reference<css::sheet::XSpreadsheetDocument>& document,
                        const rtl::OUString& name, int maxColumns);

// The name of the filter the office loaded the document with.
rtl::OUString loadFilterOf(const css::uno::Reference<css::uno::XInterface>& component);

// Whether the office loaded the file with one of its filters for Excel or
// OpenDocument workbooks (a text file it takes for a one-sheet table does
// not count).
bool isWorkbookFilter(const rtl::OUString& filterName);

#pragma once

#include "export/ScheduleTable.h"

#include <QByteArray>
#include <QString>

#include <optional>

inline const QString kPrintTitle = QStringLiteral("值班周安排表");

// A table as an .xlsx workbook of one sheet, the sheet the export makes:
// every value a text cell (never a formula or a number), every cell with a
// thin border, each column as wide as its longest text. Printed on A4,
// one page wide, with the title in the page header and the first row on
// every page. Nothing when the workbook could not be made (a text too
// long for a cell, no room for the library's temporary files).
std::optional<QByteArray> xlsxFileBytes(const TableRows& rows);

// A column's width in the unit of the sheet (the width of a digit): wide
// characters (Chinese) count two, every other one, and the margin, one.
double xlsxColumnWidth(const QStringList& texts);

#pragma once

#include <QByteArray>
#include <QString>

// Which reader a chosen file goes to, by what it holds more than by its
// name: the office reads workbooks (its own type detection tells .xls,
// .xlsx, .xlsm, .ods and .fods apart, whatever the file is called, and
// turns away what is none of them); this program reads CSV text itself.
enum class WorkbookFileKind {
    // Nothing to read: a file of no bytes that is not named .csv.
    Empty,
    // For the office.
    Workbook,
    // A text file named .csv, read as CSV.
    CsvText,
};

// The kind of a file from its name and its first bytes (a few hundred are
// enough). A file named .csv (any letter case), an empty one too, is CSV
// text unless it begins like a workbook, a compound file (.xls), a zip
// archive (.xlsx, .xlsm, .ods) or an XML document (.fods): such a file goes
// to the office as the workbook it is. A file of any other name is the office's to open
// or refuse, so that a text file named .xls or .xlsx stays no workbook.
WorkbookFileKind workbookFileKind(const QString& fileName, const QByteArray& head);

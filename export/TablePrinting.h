#pragma once

#include "export/PrintedTable.h"

#include <QPageLayout>
#include <QString>

class PrintProgress;
class QPrinter;

// The page a table is printed on unless the user chooses another: A4
// portrait, with margins of 15 mm.
QPageLayout defaultTablePageLayout();

enum class PrintOutcome { Done, Cancelled, Failed };

// Paints the table onto the printer as its settings ask: the pages chosen
// (all unless a range is), in the order chosen, and as many copies as
// chosen where the printer does not make them itself. A printer that writes
// a PDF file writes it beside the file, which is replaced only once whole.
// Failed when the printer or its file cannot be opened.
PrintOutcome printTable(const PrintedTable& table, QPrinter& printer, PrintProgress& progress);

// Why a PDF was not written.
enum class PdfOutcome { Written, Cancelled, FolderNotWritable, DiskFull, WriteFailed };

// Writes the table as a PDF file of the default pages. It is written into a
// temporary file beside the path and renamed to it once whole: cancelled or
// failed, a file that was there stays as it was, and nothing of the new one
// is left behind.
PdfOutcome writeTablePdf(const PrintedTable& table, const QString& path, PrintProgress& progress);

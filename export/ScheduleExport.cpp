#include "export/ScheduleExport.h"

#include "schedule/ScheduleGrid.h"
#include "ui/MessageBox.h"

namespace {

void writeCell(SpreadsheetWorkbook& workbook, int column, int row, const QString& text)
{
    const QString address = cellAddress(column, row);
    workbook.setRangeStart(address);
    workbook.setRangeEnd(address);
    workbook.setRangeValue(text);
}

} // namespace

QString cellAddress(int column, int row)
{
    return QChar(char16_t(96 + column)) + QString::number(row);
}

void exportSchedule(const ScheduleGrid& grid, SpreadsheetApplication& application, SpreadsheetWorkbook& workbook,
                    SpreadsheetHandOver* handOver)
{
    if (!application.createApplication()) {
        if (application.cancelledByUser())
            return;
        // No program to drive: the desktop's own program for workbooks may
        // take the table. Not when one was there but slow: the user waited
        // for it and is told.
        if (application.foundNoProgram() && handOver
            && (handOver->handOver(scheduleFileRows(grid), scheduleFileBaseName(grid))
                || handOver->cancelledByUser()))
            return;
        messageBox(kExportFailedMessage, kButtonsOk, kExportFailedCaption);
        return;
    }
    // Whether a workbook came is not asked: every later request without one
    // does nothing.
    workbook.addWorkbook(application);
    workbook.setCurrentSheet(1);
    application.setVisible(true);

    const int columns = int(kExportHeaders.size());
    for (int k = 1; k <= columns; ++k)
        writeCell(workbook, k, 1, kExportHeaders[k - 1]);

    const int rows = grid.rowCount();
    for (int j = 1; j < rows; ++j)
        for (int k = 1; k <= columns; ++k)
            writeCell(workbook, k, j + 1, grid.cellText(j, k - 1));

    // A table that did not arrive whole must not pass for handed over.
    if (!workbook.finishWrites() && !application.cancelledByUser())
        messageBox(kExportFailedMessage, kButtonsOk, kExportFailedCaption);
}

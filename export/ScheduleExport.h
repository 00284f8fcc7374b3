#pragma once

#include "export/ScheduleTable.h"
#include "export/SpreadsheetComponents.h"
#include "export/SpreadsheetHandOver.h"

#include <QString>
#include <QStringList>

class ScheduleGrid;

inline const QString kExportFailedMessage = QStringLiteral("创建EXCEL文件失败！可能你的电脑没有安装好OFFICE软件");
inline const QString kExportFailedCaption = QStringLiteral("失败");

// A sheet cell's name: the lower-case letter of column k (from 1) and the
// row number in full, as in "a1" or "d100".
QString cellAddress(int column, int row);

// Hands the schedule to a new workbook of a newly reached spreadsheet
// program, one cell at a time: the title row, then grid day row j into sheet
// row j + 1. When no program can be reached the user is told and nothing
// else happens; when any write failed or was given up, the user is told
// once the writes have ended (the partial workbook stays open). Where there
// is no spreadsheet program at all, the table goes to the hand-over (when
// given) instead; only when that cannot take it is the user told. An
// export whose wait the user cancelled ends without a word.
void exportSchedule(const ScheduleGrid& grid, SpreadsheetApplication& application, SpreadsheetWorkbook& workbook,
                    SpreadsheetHandOver* handOver = nullptr);

#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class ScheduleGrid;

inline const QString kXlsxFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");
inline const QString kCsvFilter = QStringLiteral("CSV 文件（逗号分隔）(*.csv)");
inline const QString kSaveFailedCaption = QStringLiteral("失败");
// Asked when the suffix added names a file that is there already.
inline const QString kSaveAsCaption = QStringLiteral("另存为");
inline const QString kReplaceQuestion = QStringLiteral("文件“%1”已经存在，是否替换？");

// What the user is told when the file could not be written: its name, and
// that a file there before is as it was.
QString saveFailedMessage(const QString& path, bool existed);

// "另存为…": asks for a file in a save dialog that offers an .xlsx workbook
// (first) and a CSV file, proposing "值班表 <range>" in the user's
// documents folder, and writes the table the grid shows into it, whole
// or not at all. The format is the one the chosen name ends with, else
// the one of the selected filter, whose suffix is added then (with a
// question where that names a file that is there already). A failure
// is told in a message box; a cancelled dialog does nothing.
void saveScheduleAs(const ScheduleGrid& grid, QWidget* owner);

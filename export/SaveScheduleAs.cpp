/*
 * Turns the grid's rows into workbook or CSV bytes and writes them where the user chose. formatOf
 * settles the format and the final path together, so it runs before the replace question, the
 * write and the failure message, which all use that path. Nothing is kept between calls.
 */
#include "export/SaveScheduleAs.h"

#include "export/CsvWriter.h"
#include "export/ScheduleTable.h"
#include "export/WholeFileWrite.h"
#include "export/XlsxTable.h"
#include "ui/DocumentsFolder.h"
#include "ui/MessageBox.h"
#include "ui/SaveFileDialog.h"

#include <QDir>
#include <QFileInfo>

namespace {

enum class Format { Xlsx, Csv };

// May lengthen *path: "plan.v2" with the CSV filter has the unknown suffix "v2" and becomes
// "plan.v2.csv", while "PLAN.XLSX" stays as typed whatever the filter.
Format formatOf(QString* path, const QString& filter)
{
    const QString suffix = QFileInfo(*path).suffix().toLower();
    if (suffix == u"xlsx")
        return Format::Xlsx;
    if (suffix == u"csv")
        return Format::Csv;
    // A filter other than kCsvFilter, even an empty one, means a workbook.
    const Format chosen = filter == kCsvFilter ? Format::Csv : Format::Xlsx;
    *path += chosen == Format::Csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    return chosen;
}

} // namespace

QString saveFailedMessage(const QString& path, bool existed)
{
    QString message = QStringLiteral("保存失败！无法写入文件“%1”。").arg(QDir::toNativeSeparators(path));
    if (existed)
        message += QStringLiteral("原有的文件没有改动。");
    return message;
}

void saveScheduleAs(const ScheduleGrid& grid, QWidget* owner)
{
    const QString proposed = QDir(documentsFolder()).filePath(scheduleFileBaseName(grid));
    const std::optional<SaveFileChoice> choice = askSaveFileName(owner, proposed, {kXlsxFilter, kCsvFilter});
    if (!choice)
        return;

    QString path = choice->fileName;
    const Format format = formatOf(&path, choice->nameFilter);
    // The dialog asked before a file it named was replaced; a file that is
    // there under the name with the suffix added was not asked about.
    if (path != choice->fileName && QFileInfo::exists(path)
        && messageBox(kReplaceQuestion.arg(QDir::toNativeSeparators(path)), kButtonsYesNo, kSaveAsCaption)
               != kResultYes)
        return;
    const TableRows rows = scheduleFileRows(grid);
    // Read before the write, which may itself create the file.
    const bool existed = QFileInfo::exists(path);
    // No bytes skips the write and gives the same message as a failed write.
    std::optional<QByteArray> bytes = format == Format::Csv ? csvFileBytes(rows) : xlsxFileBytes(rows);
    if (!bytes || !writeWholeFile(path, *bytes))
        messageBox(saveFailedMessage(path, existed), kButtonsOk, kSaveFailedCaption);
}

#pragma once

#include <QString>

#include <functional>
#include <optional>

class ExternalDatabase;
class FileOpenDialog;
class RecordSet;
class RosterStore;
class WorkProgress;

// Every file the import reads first (the dialog selects the first entry),
// then Excel 97-2003 workbooks alone, then any file at all (the reader goes
// by what a file holds).
inline const QString kImportFilter = QStringLiteral(
    "表格文件(*.xls *.xlsx *.xlsm *.ods *.fods *.csv)|*.xls;*.xlsx;*.xlsm;*.ods;*.fods;*.csv"
    "|Excel文件(*.xls)|*.xls"
    "|所有文件(*)|*");
inline const QString kImportQuery = QStringLiteral("select * from [sheet1$]");
inline const QString kConnectFailedMessage = QStringLiteral("连接失败");
// A CSV file whose text is in none of the encodings the import knows.
inline const QString kUnknownTextEncodingMessage =
    QStringLiteral("无法识别文件的文字编码，未导入任何人员。请将文件另存为 UTF-8 编码的 CSV 文件后再导入。");
inline const QString kImportDoneMessage = QStringLiteral("导入结束！");
inline const QString kImportFailedMessage = QStringLiteral("导入失败！");
// The progress window of a long import, and its share for the reading.
inline const QString kImportProgressText = QStringLiteral("正在导入人员……");
inline constexpr double kImportReadingShare = 0.3;

// The "导入" button: appends the people of the sheet named sheet1 of a
// chosen workbook (or of a CSV file, a table of one sheet) to the roster, row by row from the second row, columns 1
// to 3 as name, post and gender, each value as the text its cell shows.
// The whole sheet goes into the store in one transaction: either every row
// is stored, or none is and the store is as it was. A long import (reading a
// large CSV file, storing many rows) shows its progress with "取消", which
// ends it without a word and with nothing stored.
class RosterImport {
public:
    RosterImport(FileOpenDialog& dialog, ExternalDatabase& database, RosterStore& store, RecordSet& mainSet,
                 std::function<void()> refreshRoster);

    void onImportClicked();

private:
    // Appends every row of the result through the main set inside an open
    // transaction; false as soon as the store refuses a step.
    bool appendRows(int handle, bool& inTransaction, std::optional<WorkProgress>& progress, bool& cancelled);
    // The window made at the first report, so that an import that never
    // reports (the office's wait has a window of its own) shows none.
    bool advance(std::optional<WorkProgress>& progress, double share);

    FileOpenDialog& dialog_;
    ExternalDatabase& database_;
    RosterStore& store_;
    RecordSet& mainSet_;
    std::function<void()> refreshRoster_;
};

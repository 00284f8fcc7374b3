#pragma once

#include "import/CsvEncoding.h"

#include <QString>

#include <functional>
#include <optional>

class ExternalDatabase;
class FileOpenDialog;
class RecordSet;
class RosterFileCheck;
class RosterStore;
class WaitCursor;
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
// The question when a CSV file reads about equally well in several
// encodings: each reading with a few of its lines.
inline const QString kTextEncodingCaption = QStringLiteral("选择文字编码");
inline const QString kTextEncodingQuestion =
    QStringLiteral("无法确定此文件的文字编码，下面几种读法都有可能。请选择姓名显示正确的一种：");
inline const QString kTextEncodingWindow = QStringLiteral("窗口_文字编码");
QString textEncodingLabel(CsvEncoding encoding);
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
// ends it without a word and with nothing stored. The rows are only
// appended: the people stored already are not read. Before the rows are
// made final, and again before "导入结束！", the roster file is checked
// through fileCheck: a file gone from its path meanwhile gets nothing, or
// the user is told that the rows went with it. A CSV file that reads about
// equally well in several encodings is read in the one the user chooses; a
// cancel there ends the import without a word as well.
class RosterImport {
public:
    RosterImport(FileOpenDialog& dialog, ExternalDatabase& database, RosterStore& store, RecordSet& mainSet,
                 const RosterFileCheck& fileCheck, std::function<void()> refreshRoster);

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
    const RosterFileCheck& fileCheck_;
    std::function<void()> refreshRoster_;
    WaitCursor* working_ = nullptr; // while the import works
};

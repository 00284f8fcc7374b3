#pragma once

#include "import/ExternalDatabase.h"
#include "import/SheetTable.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

// The external database of the import: the connection text names a
// workbook file (DBQ), and the one query it answers, "select * from
// [name$]", reads that sheet in one go. The file goes to one of two
// readers (import/WorkbookFileKind.h): a workbook (.xls, .xlsx, .xlsm,
// .ods, .fods, told apart by the office from what they hold) is loaded
// hidden and read-only in LibreOffice, through the office bridge; a CSV
// file is read here, with no office, as a table of one sheet named sheet1
// whose values are all texts, in whichever common encoding it was saved
// (import/CsvEncoding.h; the chooser decides between readings about
// equally plausible).
//
// The first row holds the column titles; the result is every further row
// of the sheet's used area, columns by position from column a, of it the
// first three columns only (the import reads no more). A missing module,
// an office that cannot be started, a wait given up, a file that is no
// workbook and a CSV file that cannot be read all fail the connection; a
// read given up fails the query.
class WorkbookDatabase : public ExternalDatabase {
public:
    // The file a connection reads, whichever reader it went to.
    class Source {
    public:
        virtual ~Source() = default;
        // The sheet of that name (letter case ignored), of it the first
        // maxColumns columns; null when there is none or it cannot be read.
        virtual std::shared_ptr<const SheetTable> readSheet(const QString& name, int maxColumns) = 0;
    };

    WorkbookDatabase();
    ~WorkbookDatabase() override;

    bool odbcConnect(const QString& connectionText) override;
    ConnectFailure connectFailure() const override { return connectFailure_; }
    void setReadingProgress(std::function<bool(double)> progress) override { progress_ = std::move(progress); }
    void setTextEncodingChooser(CsvEncodingChooser choose) override { chooseEncoding_ = std::move(choose); }
    Handle odbcQuery(const QString& query) override;
    qsizetype odbcRowCount(Handle handle) override;
    void odbcMoveFirst(Handle handle) override;
    bool odbcAtEnd(Handle handle) override;
    SheetValue odbcReadColumn(Handle handle, int column) override;
    void odbcMoveNext(Handle handle) override;
    void odbcCloseQuery(Handle handle) override;
    void odbcDisconnect() override;

    // Whether a file is open, for tests.
    bool isConnected() const { return source_ != nullptr; }

private:
    struct Result {
        std::shared_ptr<const SheetTable> table;
        qsizetype current = 0;
    };

    Result* result(Handle handle);
    void closeSource();

    std::unique_ptr<Source> source_;
    ConnectFailure connectFailure_ = ConnectFailure::Unreachable;
    QHash<Handle, std::shared_ptr<Result>> results_;
    Handle lastHandle_ = 0;
    std::function<bool(double)> progress_;
    CsvEncodingChooser chooseEncoding_;
};

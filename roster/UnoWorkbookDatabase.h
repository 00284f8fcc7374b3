#pragma once

#include "roster/CsvTable.h"
#include "roster/ExternalDatabase.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>

class OfficeWorkbook;

// The external database of the import: the connection text names a
// workbook file (DBQ). A workbook (.xls, .xlsx, .xlsm, .ods, .fods, told
// apart by the office from what they hold) is loaded hidden and read-only
// in LibreOffice, through the office bridge (office/OfficeWorkbook.h); a
// CSV file (roster/WorkbookFileKind.h) is read here, with no office, as a
// table of one sheet named sheet1 whose values are all texts. The one
// query it answers, "select * from [name$]", reads that sheet in one go.
// The first row holds the column titles; the result is every further row
// of the sheet's used area, columns by position from column a, of it the
// first three columns only (the import reads no more). A missing module,
// an office that cannot be started, a wait given up, a file that is no
// workbook and a CSV file that cannot be read all fail the connection; a
// read given up fails the query.
class UnoWorkbookDatabase : public ExternalDatabase {
public:
    UnoWorkbookDatabase();
    ~UnoWorkbookDatabase() override;

    bool odbcConnect(const QString& connectionText) override;
    Handle odbcQuery(const QString& query) override;
    void odbcMoveFirst(Handle handle) override;
    bool odbcAtEnd(Handle handle) override;
    SheetValue odbcReadColumn(Handle handle, int column) override;
    void odbcMoveNext(Handle handle) override;
    void odbcCloseQuery(Handle handle) override;
    void odbcDisconnect() override;

    // Whether a workbook is open, for tests.
    bool isConnected() const { return workbook_ != nullptr || csvTable_.has_value(); }

private:
    struct Result {
        int columns = 0;
        QList<QList<SheetValue>> rows;
        qsizetype current = 0;
    };

    Result* result(Handle handle);
    std::shared_ptr<Result> readSheet(const QString& sheet);
    void closeWorkbook();

    std::unique_ptr<OfficeWorkbook> workbook_;
    // The one sheet of a CSV file, title row included.
    std::optional<CsvRows> csvTable_;
    QHash<Handle, std::shared_ptr<Result>> results_;
    Handle lastHandle_ = 0;
};

#include "import/WorkbookDatabase.h"

#include "import/ConnectionText.h"
#include "import/CsvEncoding.h"
#include "import/CsvSheet.h"
#include "import/WorkbookFileKind.h"
#include "office/OfficeWorkbook.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The import takes name, post and gender from the first three columns;
// nothing to their right is ever read.
constexpr int kColumnsRead = 3;

// Enough of a file's start to tell a workbook from text.
constexpr qint64 kHeadBytes = 512;

// A sheet as the office hands it over, packed, after its title row.
class OfficeTable : public SheetTable {
public:
    explicit OfficeTable(OfficeWorkbook::Sheet sheet)
        : sheet_(std::move(sheet))
    {
    }
    qsizetype rowCount() const override { return std::max(0, sheet_.rowCount() - 1); }
    int columnCount() const override { return sheet_.columnCount(); }
    SheetValue value(qsizetype row, int column) const override
    {
        if (row < 0 || row >= rowCount())
            return SheetValue{};
        return sheet_.value(int(row) + 1, column);
    }

private:
    OfficeWorkbook::Sheet sheet_;
};

// A workbook loaded in the office; closed with this object.
class OfficeSource : public WorkbookDatabase::Source {
public:
    explicit OfficeSource(std::unique_ptr<OfficeWorkbook> workbook)
        : workbook_(std::move(workbook))
    {
    }

    std::shared_ptr<const SheetTable> readSheet(const QString& name, int maxColumns) override
    {
        std::optional<OfficeWorkbook::Sheet> read = workbook_->readUsedArea(name, maxColumns);
        if (!read)
            return nullptr;
        // The first row holds the column titles.
        return std::make_shared<OfficeTable>(std::move(*read));
    }

private:
    std::unique_ptr<OfficeWorkbook> workbook_;
};

// A CSV file, read here without any office: one sheet, every value a text.
class CsvSource : public WorkbookDatabase::Source {
public:
    explicit CsvSource(std::shared_ptr<const CsvSheet> sheet)
        : sheet_(std::move(sheet))
    {
    }

    std::shared_ptr<const SheetTable> readSheet(const QString& name, int) override
    {
        // The name the one sheet of a CSV file goes by.
        if (name.compare(QStringLiteral("sheet1"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return sheet_;
    }

private:
    std::shared_ptr<const CsvSheet> sheet_; // read with the columns the import reads
};

} // namespace

WorkbookDatabase::WorkbookDatabase() = default;

WorkbookDatabase::~WorkbookDatabase()
{
    closeSource();
}

bool WorkbookDatabase::odbcConnect(const QString& text)
{
    connectFailure_ = ConnectFailure::Unreachable;
    const std::optional<QString> path = connectionAttribute(text, QStringLiteral("DBQ"));
    if (!path)
        return false;
    const QFileInfo info(*path);
    if (!info.isFile())
        return false;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;

    std::unique_ptr<Source> opened;
    switch (workbookFileKind(info.fileName(), file.peek(kHeadBytes))) {
    case WorkbookFileKind::Empty:
        // No workbook, though the office would open it as a new, empty one.
        return false;
    case WorkbookFileKind::CsvText: {
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
        const CsvText csvText = readCsvText(bytes, chooseEncoding_);
        bytes = QByteArray(); // the text alone from here on
        switch (csvText.outcome) {
        case CsvText::Outcome::Read:
            break;
        case CsvText::Outcome::UnknownEncoding:
            connectFailure_ = ConnectFailure::UnknownTextEncoding;
            return false;
        case CsvText::Outcome::Cancelled:
            connectFailure_ = ConnectFailure::Cancelled;
            return false;
        }
        auto sheet = std::make_shared<CsvSheet>(kColumnsRead);
        switch (sheet->read(csvText.text, progress_)) {
        case CsvSheet::Reading::Read:
            break;
        case CsvSheet::Reading::Cancelled:
            connectFailure_ = ConnectFailure::Cancelled;
            return false;
        case CsvSheet::Reading::OpenQuote:
            return false;
        }
        opened = std::make_unique<CsvSource>(std::move(sheet));
        break;
    }
    case WorkbookFileKind::Workbook: {
        // Read here, whatever the folders and the name are written in: the
        // office gets the bytes, never the path, which it would turn into a
        // file name in its own locale's encoding.
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
        file.close();
        // No module, no office, a wait given up and no workbook all end here.
        std::unique_ptr<OfficeWorkbook> workbook;
        if (OfficeWorkbook::open(bytes, workbook) != OfficeWorkbook::Opening::Opened)
            return false;
        opened = std::make_unique<OfficeSource>(std::move(workbook));
        break;
    }
    }
    closeSource();
    source_ = std::move(opened);
    return true;
}

ExternalDatabase::Handle WorkbookDatabase::odbcQuery(const QString& query)
{
    const std::optional<QString> sheet = sheetOfQuery(query);
    if (!sheet || !source_)
        return 0;
    std::shared_ptr<const SheetTable> table = source_->readSheet(*sheet, kColumnsRead);
    if (!table)
        return 0;
    results_.insert(++lastHandle_, std::make_shared<Result>(Result{std::move(table), 0}));
    return lastHandle_;
}

qsizetype WorkbookDatabase::odbcRowCount(Handle handle)
{
    const Result* r = result(handle);
    return r ? r->table->rowCount() : 0;
}

WorkbookDatabase::Result* WorkbookDatabase::result(Handle handle)
{
    const auto found = results_.constFind(handle);
    return found == results_.constEnd() ? nullptr : found->get();
}

void WorkbookDatabase::odbcMoveFirst(Handle handle)
{
    if (Result* r = result(handle))
        r->current = 0;
}

bool WorkbookDatabase::odbcAtEnd(Handle handle)
{
    const Result* r = result(handle);
    return !r || r->current >= r->table->rowCount();
}

SheetValue WorkbookDatabase::odbcReadColumn(Handle handle, int column)
{
    const Result* r = result(handle);
    if (!r || column < 1)
        return SheetValue{};
    return r->table->value(r->current, column - 1);
}

void WorkbookDatabase::odbcMoveNext(Handle handle)
{
    Result* r = result(handle);
    if (r && r->current < r->table->rowCount())
        ++r->current;
}

void WorkbookDatabase::odbcCloseQuery(Handle handle)
{
    if (handle == 0)
        results_.clear();
    else
        results_.remove(handle);
}

void WorkbookDatabase::odbcDisconnect()
{
    closeSource();
}

void WorkbookDatabase::closeSource()
{
    results_.clear();
    source_.reset();
}

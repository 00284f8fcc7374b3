#pragma once

#include "office/SheetCells.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct DutyOfficeDocument;

// The import's way into LibreOffice: a workbook loaded hidden from the
// bytes of its file, and the used area of one of its sheets read in one go. Every
// request runs under OfficeCall's limits and can be given up; a workbook
// that finishes loading after that is closed again.
class OfficeWorkbook {
public:
    enum class Opening { Opened, NoOffice, NotAWorkbook, GivenUp };

    // The used area, row and column from 0. A text is the cell's exact
    // characters; a logical value 0 or 1.
    using Sheet = SheetCells;

    // Reaches the office (starting one when needed), then loads the
    // workbook from the bytes of its file; only Excel and OpenDocument
    // workbooks count.
    static Opening open(const QByteArray& bytes, std::unique_ptr<OfficeWorkbook>& workbook);
    ~OfficeWorkbook(); // closes the workbook without saving

    // The used area from a1 of the sheet with that name (letter case
    // ignored), of it only the first maxColumns columns. Nullopt when there
    // is no such sheet, or reading failed or was given up.
    std::optional<Sheet> readUsedArea(const QString& sheetName, int maxColumns);

private:
    explicit OfficeWorkbook(DutyOfficeDocument* handle);

    DutyOfficeDocument* handle_;
};

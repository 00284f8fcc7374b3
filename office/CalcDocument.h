#pragma once

#include "office/OfficeReach.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct DutyOfficeApi;
struct DutyOfficeDocument;

// The export's way into LibreOffice Calc: the office is reached, a new
// document added, shown, and filled. Cells are written one at a time, as
// the export asks; they are gathered and stored when the writes end, each
// block of cells with one request to the office. Every request runs under
// OfficeCall's limits and can be given up.
namespace CalcOffice {

using Reach = OfficeReach;

// Reaches the office, starting one when needed (office/OfficeReach.h).
Reach connect();

} // namespace CalcOffice

class CalcDocument {
public:
    // A new, hidden spreadsheet document; null when none could be added.
    static std::shared_ptr<CalcDocument> create();
    ~CalcDocument(); // lets go of the document; it stays open
    CalcDocument(const CalcDocument&) = delete;
    CalcDocument& operator=(const CalcDocument&) = delete;

    // The document's window is to show; it does once its cells are stored,
    // so that it appears with the whole table.
    void show();
    // Gathers the text for the cell (everything counted from 0) of sheet n.
    void setCellText(int sheet, int row, int column, const QString& text);
    // The sheet is to print as a table once its cells are stored, in the
    // same request: the header text in the page header, "第 N 页" in the
    // footer, borders round every cell of the range its gathered cells
    // span, that range's first row on every page, the pages centred.
    void makePrintReady(int sheet, const QString& header);
    // Stores the gathered cells as literal text, fits their columns to their
    // contents and shows the window if asked, all with one wait. False when
    // any request of this document failed or was given up since it was
    // added; a document given up on is closed again once the office can.
    bool storeCells();

    // What the office holds, for checks: the cell's text and kind
    // (DutyOfficeCellKind), a column's width and the width that would fit.
    struct Cell {
        int kind = 0;
        QString text;
    };
    Cell readCell(int sheet, int row, int column) const;
    bool columnWidth(int sheet, int column, int* width, int* optimalWidth) const;
    bool isVisible() const;
    // How a sheet prints; header and footer hold their left, middle and
    // right parts. Empty when it could not be read.
    struct PrintLayout {
        bool headerShown = false;
        bool footerShown = false;
        bool footerHasPageNumber = false;
        bool centredHorizontally = false;
        bool titleRowsRepeated = false;
        int firstTitleRow = -1;
        int lastTitleRow = -1;
        QStringList header;
        QStringList footer;
    };
    std::optional<PrintLayout> readPrintLayout(int sheet) const;
    // A cell's top, bottom, left and right border widths in 1/100 mm;
    // empty when they could not be read.
    QList<int> cellBorders(int sheet, int row, int column) const;
    // Closes the document without saving.
    void close();

private:
    explicit CalcDocument(DutyOfficeDocument* handle);
    // A check's request. One given up leaves the handle to the request's
    // thread, which releases it when done; this document forgets it.
    template <typename Result>
    std::optional<Result> check(std::function<Result(const DutyOfficeApi*, DutyOfficeDocument*)> work) const;

    // Null once a request that still uses it was given up.
    mutable DutyOfficeDocument* handle_;
    bool failed_ = false;
    bool showWithCells_ = false;
    // Sheet, then row and column, to text.
    QHash<int, QHash<QPair<int, int>, QString>> cells_;
    // Sheet to header, for the sheets to print as tables.
    QHash<int, QString> printReady_;
};

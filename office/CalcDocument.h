#pragma once

#include <QHash>
#include <QString>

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

enum class Reach {
    Reached,
    // None can be had: the module is missing, or the office does not start.
    NoOffice,
    // One may be there, but the user or a time limit gave up on it.
    GivenUp,
};

// Reaches the office, starting one when needed.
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
};

/*
 * Cell texts, print wishes and the wish to show the window are only noted in memory at first;
 * storing them turns the cells into rectangles and hands the lot to the office in one request.
 * Requests run as closures on a thread of their own while the caller waits, so a closure works on
 * copies or shared data and not on the document object. When a wait is given up, the object
 * forgets its handle, and the request's thread closes or releases the document instead. From then
 * on reads come back empty and storing reports failure.
 */
#include "office/CalcDocument.h"

#include "office/OfficeCall.h"
#include "office/OfficeModule.h"

#include <algorithm>
#include <utility>
#include <map>
#include <vector>

using OfficeCall::Wait;

namespace {

// One rectangle of gathered cells, stored with one request.
struct Block {
    int sheet = 0;
    int top = 0;
    int left = 0;
    // The rectangle has no gaps: texts holds rows * columns entries.
    int rows = 0;
    int columns = 0;
    std::vector<QString> texts; // row by row
};

// The gathered cells of a sheet as rectangles: each row's runs of adjacent
// cells, and runs of the same columns in adjacent rows together. The
// export's table is a single block.
std::vector<Block> blocksOf(int sheet, const QHash<QPair<int, int>, QString>& cells)
{
    // The hash has no order. Sorted by row, then column, a cell that continues a run comes
    // directly after that run's last cell.
    std::map<std::pair<int, int>, QString> ordered;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        ordered.emplace(std::pair(it.key().first, it.key().second), it.value());

    // Both ends are inclusive, so a run from column 2 to 4 holds three texts.
    struct Run {
        int row, left, right;
        std::vector<QString> texts;
    };
    std::vector<Run> runs;
    for (const auto& [at, text] : ordered) {
        if (!runs.empty() && runs.back().row == at.first && runs.back().right + 1 == at.second) {
            runs.back().right = at.second;
            runs.back().texts.push_back(text);
        } else {
            runs.push_back(Run{at.first, at.second, at.second, {text}});
        }
    }
    std::vector<Block> blocks;
    // An index and not a pointer, since blocks may reallocate as it grows.
    std::map<std::pair<int, int>, std::size_t> last; // columns to the last block over them
    for (Run& run : runs) {
        const auto key = std::pair(run.left, run.right);
        const auto found = last.find(key);
        // Only a block that ends in the row directly above grows. Cells (0,0), (0,1), (1,0), (1,1)
        // and (1,3) give a 2 by 2 block at (0,0) and a single cell at (1,3); a run over columns 0
        // to 1 in row 3 would start a new block, as row 2 is missing.
        if (found != last.end() && blocks[found->second].top + blocks[found->second].rows == run.row) {
            Block& b = blocks[found->second];
            ++b.rows;
            b.texts.insert(b.texts.end(), run.texts.begin(), run.texts.end());
        } else {
            blocks.push_back(Block{sheet, run.row, run.left, 1, run.right - run.left + 1, std::move(run.texts)});
            // Replaces an older block over the same columns: rows come in ascending order, so that
            // one can't grow any more.
            last[key] = blocks.size() - 1;
        }
    }
    return blocks;
}

// A sheet to print as a table: the range its stored cells span.
struct PrintReadySheet {
    int sheet = 0;
    int top = 0;
    int left = 0;
    // The last row and column are inside the range.
    int bottom = 0;
    int right = 0;
    QString header;
};

// Needs at least one block, as it starts from the first. Blocks of 2 by 2 at (0,0) and 1 by 1 at
// (1,3) give rows 0 to 1 and columns 0 to 3, the empty cells between them included.
PrintReadySheet printReadySheet(int sheet, const QString& header, const std::vector<Block>& blocks)
{
    PrintReadySheet p{sheet, blocks.front().top, blocks.front().left, 0, 0, header};
    for (const Block& b : blocks) {
        p.top = std::min(p.top, b.top);
        p.left = std::min(p.left, b.left);
        p.bottom = std::max(p.bottom, b.top + b.rows - 1);
        p.right = std::max(p.right, b.left + b.columns - 1);
    }
    return p;
}

} // namespace

CalcOffice::Reach CalcOffice::connect()
{
    return reachOffice();
}

std::shared_ptr<CalcDocument> CalcDocument::create()
{
    const DutyOfficeApi* api = OfficeModule::api();
    if (!api)
        return nullptr;
    // A document that comes after the wait was given up is closed again.
    const std::optional<DutyOfficeDocument*> handle = OfficeCall::request<DutyOfficeDocument*>(
        Wait::NewDocument, [api] { return api->newSpreadsheet(); },
        [api](DutyOfficeDocument*& late) { api->close(late); });
    // Two ways to fail: no answer from the request at all, or an answer without a document.
    if (!handle || !*handle)
        return nullptr;
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<CalcDocument>(new CalcDocument(*handle));
}

CalcDocument::CalcDocument(DutyOfficeDocument* handle)
    : handle_(handle)
{
}

// The handle is null after close() or a request given up; the document is then disposed of
// elsewhere and must not be released a second time.
CalcDocument::~CalcDocument()
{
    if (handle_)
        OfficeModule::api()->release(handle_);
}

void CalcDocument::show()
{
    showWithCells_ = true;
}

// A second text for the same cell replaces the first. An empty text still counts as a gathered
// cell and widens the block.
void CalcDocument::setCellText(int sheet, int row, int column, const QString& text)
{
    cells_[sheet][QPair(row, column)] = text;
}

// Takes effect only if the sheet has gathered cells at the next storeCells(), which forgets the
// header either way.
void CalcDocument::makePrintReady(int sheet, const QString& header)
{
    printReady_[sheet] = header;
}

bool CalcDocument::storeCells()
{
    std::vector<Block> blocks;
    std::vector<PrintReadySheet> printReady;
    for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) {
        std::vector<Block> ofSheet = blocksOf(it.key(), it.value());
        if (printReady_.contains(it.key()) && !ofSheet.empty())
            printReady.push_back(printReadySheet(it.key(), printReady_.value(it.key()), ofSheet));
        std::move(ofSheet.begin(), ofSheet.end(), std::back_inserter(blocks));
    }
    // Emptied before the early returns, so cells of a failed store are not tried again by the next
    // one.
    cells_.clear();
    printReady_.clear();
    if (!handle_)
        return false;
    // Nothing to ask of the office, so the answer is whether an earlier store failed.
    if (blocks.empty() && !showWithCells_)
        return !failed_;
    // Takes the wish with it: a later store does not show the window again.
    const bool show = std::exchange(showWithCells_, false);

    const DutyOfficeApi* api = OfficeModule::api();
    DutyOfficeDocument* handle = handle_;
    // The count lengthens the time limit: limitOf() adds perWrittenCell for each cell to the limit
    // of a plain request.
    std::size_t cells = 0;
    for (const Block& b : blocks)
        cells += b.texts.size();
    // Shared with the closure, which may still be writing after this method has given up and
    // returned.
    auto shared = std::make_shared<std::vector<Block>>(std::move(blocks));
    auto sheets = std::make_shared<std::vector<PrintReadySheet>>(std::move(printReady));
    const std::optional<bool> stored = OfficeCall::request<bool>(
        Wait::Writing,
        [api, handle, shared, sheets, show] {
            // Each call stands before "&& all", so a step that fails does not skip the ones after
            // it, yet the result stays false.
            bool all = true;
            // Before the cells: the office lays out the pages of an empty
            // sheet at every change of its page style, which costs nothing.
            for (const PrintReadySheet& p : *sheets)
                all = api->makePrintReady(handle, p.sheet, p.top, p.left, p.bottom, p.right,
                                          reinterpret_cast<const char16_t*>(p.header.utf16()), int(p.header.size()))
                          == 1
                      && all;
            for (const Block& b : *shared) {
                // The pointers lead into the block's own strings, which the shared vector keeps
                // alive during the call.
                std::vector<const char16_t*> texts;
                std::vector<int> lengths;
                for (const QString& t : b.texts) {
                    texts.push_back(reinterpret_cast<const char16_t*>(t.utf16()));
                    lengths.push_back(int(t.size()));
                }
                all = api->writeTexts(handle, b.sheet, b.top, b.left, b.rows, b.columns, texts.data(),
                                      lengths.data(), 1) == 1
                      && all;
            }
            // Shown filled, in the same request: the office lays out and
            // paints the table once. Not when the wait was given up while
            // the office wrote: the leftover closes it unseen.
            return (!show || (!OfficeCall::givenUp() && api->show(handle) == 1)) && all;
        },
        // The document of an export given up is closed again when the
        // office comes back: the user was told it failed.
        [api, handle](bool&) { api->close(handle); }, cells);
    // The leftover closes the document on the request's thread, so the handle is dropped here, or
    // the destructor would release it too.
    if (!stored) {
        handle_ = nullptr;
        failed_ = true;
        return false;
    }
    // One failure sticks: later stores still write, but return false.
    failed_ = failed_ || !*stored;
    return !failed_;
}

// The callback has no captures, as the office takes a plain function pointer, and reaches the cell
// through the context. Without an answer the result is a default Cell, kind 0 and no text.
CalcDocument::Cell CalcDocument::readCell(int sheet, int row, int column) const
{
    return check<Cell>([sheet, row, column](const DutyOfficeApi* api, DutyOfficeDocument* handle) {
               Cell cell;
               api->readCell(
                   handle, sheet, row, column,
                   [](void* context, int, int, int kind, double, const char16_t* text, int length) {
                       auto* c = static_cast<Cell*>(context);
                       c->kind = kind;
                       c->text = QString::fromUtf16(text, length);
                   },
                   &cell);
               return cell;
           })
        .value_or(Cell{});
}

bool CalcDocument::columnWidth(int sheet, int column, int* width, int* optimalWidth) const
{
    // The widths come back as a value, since a request given up could outlive the caller's
    // pointers. A pair of -1 stands for a failed read, and the caller's variables are then left
    // untouched.
    const auto widths = check<std::pair<int, int>>([sheet, column](const DutyOfficeApi* api, DutyOfficeDocument* handle) {
        int w = -1;
        int o = -1;
        return api->columnWidth(handle, sheet, column, &w, &o) == 1 ? std::pair(w, o) : std::pair(-1, -1);
    });
    if (!widths || widths->first < 0)
        return false;
    *width = widths->first;
    *optimalWidth = widths->second;
    return true;
}

// False also when the office could not be asked.
bool CalcDocument::isVisible() const
{
    return check<int>([](const DutyOfficeApi* api, DutyOfficeDocument* handle) { return api->isVisible(handle); })
               .value_or(0)
        == 1;
}

// The inner optional is empty when the office could not read the layout, the outer when the
// request was given up; value_or makes one of both.
std::optional<CalcDocument::PrintLayout> CalcDocument::readPrintLayout(int sheet) const
{
    return check<std::optional<PrintLayout>>([sheet](const DutyOfficeApi* api, DutyOfficeDocument* handle) {
               PrintLayout layout;
               // Three parts are made beforehand because the callback assigns by index, with
               // columns 0 to 2.
               layout.header = layout.footer = QStringList(3);
               DutyOfficePrintLayout read{};
               const int done = api->readPrintLayout(
                   handle, sheet, &read,
                   [](void* context, int row, int column, int, double, const char16_t* text, int length) {
                       auto* l = static_cast<PrintLayout*>(context);
                       (row == 0 ? l->header : l->footer)[column] = QString::fromUtf16(text, length);
                   },
                   &layout);
               // Parts the callback may already have filled in are discarded.
               if (done != 1)
                   return std::optional<PrintLayout>();
               layout.headerShown = read.headerShown == 1;
               layout.footerShown = read.footerShown == 1;
               layout.footerHasPageNumber = read.footerHasPageNumber == 1;
               layout.centredHorizontally = read.centredHorizontally == 1;
               layout.titleRowsRepeated = read.titleRowsRepeated == 1;
               layout.firstTitleRow = read.firstTitleRow;
               layout.lastTitleRow = read.lastTitleRow;
               return std::optional<PrintLayout>(layout);
           })
        .value_or(std::nullopt);
}

QList<int> CalcDocument::cellBorders(int sheet, int row, int column) const
{
    return check<QList<int>>([sheet, row, column](const DutyOfficeApi* api, DutyOfficeDocument* handle) {
               int widths[4] = {};
               if (api->readCellBorders(handle, sheet, row, column, widths) != 1)
                   return QList<int>();
               // Four zeros are thus a successful read, unlike the empty list.
               return QList<int>{widths[0], widths[1], widths[2], widths[3]};
           })
        .value_or(QList<int>());
}

template <typename Result>
std::optional<Result> CalcDocument::check(std::function<Result(const DutyOfficeApi*, DutyOfficeDocument*)> work) const
{
    if (!handle_)
        return std::nullopt;
    // Copied out of the object, which may be destroyed while a given-up request still runs.
    const DutyOfficeApi* api = OfficeModule::api();
    DutyOfficeDocument* handle = handle_;
    std::optional<Result> result = OfficeCall::request<Result>(
        Wait::Reading, [api, handle, work = std::move(work)] { return work(api, handle); },
        // The thread that still uses the handle lets go of it.
        [api, handle](Result&) { api->release(handle); });
    // Possible in a const method because handle_ is mutable. Later checks then return at once.
    if (!result)
        handle_ = nullptr;
    return result;
}

void CalcDocument::close()
{
    if (!handle_)
        return;
    const DutyOfficeApi* api = OfficeModule::api();
    // Taken out first, so that a second close() does nothing and the destructor releases nothing.
    // No leftover is needed: even when the wait is given up, the work itself closes the document.
    DutyOfficeDocument* handle = std::exchange(handle_, nullptr);
    OfficeCall::run(Wait::Closing, [api, handle] { api->close(handle); });
}

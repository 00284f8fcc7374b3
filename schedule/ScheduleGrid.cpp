/*
 * Shows a table of texts on a Qt table control by mapping row 0 to the horizontal header's items
 * and each later row to the control row one below its number. The two count setters create an item
 * for each new cell, and the text and alignment methods work on those items. Positions outside the
 * table are ignored on writing and read as empty text or left alignment. Setting the column count
 * puts widths back to the default, so own widths, as in the column layout, must come after it.
 */
#include "schedule/ScheduleGrid.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

// Gives the horizontal part only; alignCells adds the vertical centring.
Qt::Alignment horizontalFor(int code)
{
    switch (code) {
    case kAlignCentre:
        return Qt::AlignHCenter;
    case kAlignRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace

ScheduleGrid::ScheduleGrid(QTableWidget* control)
    : control_(control)
{
    control_->verticalHeader()->hide();
    control_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    control_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    control_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    control_->horizontalHeader()->setHighlightSections(false);
    control_->setWordWrap(false);
    // Starting from zero makes the two setters below treat every column and row as new, so each
    // one gets its items.
    control_->setRowCount(0);
    control_->setColumnCount(0);
    setColumnCount(5);
    setRowCount(8);
}

int ScheduleGrid::rowCount() const
{
    return control_->rowCount() + 1;
}

// Day row d is row d - 1 of the control. Every cell gets an item, so that
// it can carry its alignment before any text is written; a new cell takes
// the alignment of the cell above it (for the first day, the heading).
void ScheduleGrid::setRowCount(int n)
{
    if (n < 1)
        return;
    // Read before the resize, since the difference tells which rows are new. Going from 8 rows to
    // 11 gives oldDays 7 and days 10, so control rows 7 to 9 get items. When the table shrinks the
    // loop does not run, and the kept rows keep their texts.
    const int oldDays = control_->rowCount();
    const int days = n - 1;
    control_->setRowCount(days);
    for (int r = oldDays; r < days; ++r) {
        control_->setRowHeight(r, kRowHeight);
        for (int c = 0; c < control_->columnCount(); ++c) {
            auto* item = new QTableWidgetItem;
            // The control's r is the grid's row r + 1, so grid row r is the one above.
            item->setTextAlignment(cellAlignment(r, c));
            control_->setItem(r, c, item);
        }
    }
}

int ScheduleGrid::columnCount() const
{
    return control_->columnCount();
}

void ScheduleGrid::setColumnCount(int n)
{
    if (n < 1)
        return;
    const int old = control_->columnCount();
    control_->setColumnCount(n);
    for (int c = old; c < n; ++c) {
        auto* header = new QTableWidgetItem;
        header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        control_->setHorizontalHeaderItem(c, header);
        for (int r = 0; r < control_->rowCount(); ++r) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            control_->setItem(r, c, item);
        }
    }
    // Every column goes back to the default width, old ones included.
    for (int c = 0; c < n; ++c)
        control_->setColumnWidth(c, kDefaultColumnWidth);
}

void ScheduleGrid::setColumnWidth(int column, int pixels)
{
    if (column < 0 || column >= columnCount())
        return;
    control_->setColumnWidth(column, pixels);
}

void ScheduleGrid::setCellText(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    QTableWidgetItem* item = row == 0 ? control_->horizontalHeaderItem(column) : control_->item(row - 1, column);
    if (item)
        item->setText(text);
}

QString ScheduleGrid::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return QString();
    const QTableWidgetItem* item = row == 0 ? control_->horizontalHeaderItem(column) : control_->item(row - 1, column);
    return item ? item->text() : QString();
}

Qt::Alignment ScheduleGrid::cellAlignment(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return Qt::AlignLeft | Qt::AlignVCenter;
    const QTableWidgetItem* item = row == 0 ? control_->horizontalHeaderItem(column) : control_->item(row - 1, column);
    return item ? Qt::Alignment(item->textAlignment()) : (Qt::AlignLeft | Qt::AlignVCenter);
}

void ScheduleGrid::alignCells(int firstRow, int firstColumn, int lastRow, int lastColumn, int code)
{
    // Ends past the table are cut back to its last row and column; a negative or reversed range
    // does nothing. On 8 rows, a last row of 20 becomes 7.
    lastRow = qMin(lastRow, rowCount() - 1);
    lastColumn = qMin(lastColumn, columnCount() - 1);
    if (firstRow < 0 || firstColumn < 0 || lastRow < 0 || lastColumn < 0 || firstRow > lastRow
        || firstColumn > lastColumn)
        return;
    const Qt::Alignment alignment = horizontalFor(code) | Qt::AlignVCenter;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            QTableWidgetItem* item = r == 0 ? control_->horizontalHeaderItem(c) : control_->item(r - 1, c);
            if (item)
                item->setTextAlignment(alignment);
        }
    }
    // The header paints on a viewport of its own, so both need the request.
    control_->viewport()->update();
    control_->horizontalHeader()->viewport()->update();
}

void ScheduleGrid::layOutColumns(const QVector<int>& widths, const QStringList& titles)
{
    // Empty widths change nothing: the count 0 is refused and the range to column -1 is dropped. A
    // missing title gives an empty heading.
    const int n = int(widths.size());
    setColumnCount(n);
    for (int k = 0; k < n; ++k) {
        setColumnWidth(k, widths[k]);
        setCellText(0, k, titles.value(k));
    }
    alignCells(0, 0, 0, n - 1, kAlignCentre);
}

void ScheduleGrid::fillWeekDates(QDate firstDay)
{
    // Always seven days; on a shorter grid setCellText drops the surplus.
    for (int r = 1; r <= 7; ++r)
        setCellText(r, 0, dateText(firstDay.addDays(r - 1)));
}

QString ScheduleGrid::dateText(QDate day)
{
    // Month and day are not padded: 2016年2月26日.
    return QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
}

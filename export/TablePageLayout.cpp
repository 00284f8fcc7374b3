/*
 * Turns a table of texts into measured pages and paints them one by one. Fonts are fixed at
 * construction; the layout then runs in a strict order, since row heights depend on column widths
 * and page breaks on row heights. Painting decides nothing about breaks: it reads the sizes and
 * first rows the layout stored, so the layout must have finished first, for a device with the same
 * page size and resolution as the one painted on.
 */
#include "export/TablePageLayout.h"

#include "ui/GuiFont.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <numeric>

namespace {

QFont printFont(qreal points, bool bold = false)
{
    // The program's own Chinese font, found under every locale alike.
    QFont font = chineseFont();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

constexpr qreal kMillimetresPerInch = 25.4;
// Shared by measuring and painting, so a wrapped text takes the height reserved for it; breaks may
// fall between any two characters.
constexpr int kTextFlags = Qt::AlignCenter | Qt::TextWrapAnywhere;
// How many rows are measured between two reports of progress.
constexpr int kRowsPerReport = 2000;

} // namespace

TablePageLayout::TablePageLayout(PrintedTable table)
    : table_(std::move(table))
    , titleFont_(printFont(18, true))
    , subtitleFont_(printFont(12))
    , headingFont_(printFont(11, true))
    , cellFont_(printFont(11))
    , footerFont_(printFont(9))
{
}

QString TablePageLayout::footerText(int page, int pages)
{
    return QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pages);
}

// Giving up returns before the page breaks are renewed, so a layout that never finished has no
// pages and paintPage does nothing. Calling it again recomputes every size for the new device.
bool TablePageLayout::layOut(const QPaintDevice& device, const Progress& progress)
{
    auto* paintDevice = const_cast<QPaintDevice*>(&device); // QFontMetricsF asks for a non-const one
    const qreal perMillimetre = device.logicalDpiY() / kMillimetresPerInch;
    pageWidth_ = device.width();
    pageHeight_ = device.height();
    paddingX_ = 1.5 * perMillimetre;
    paddingY_ = 1.2 * perMillimetre;
    lineWidth_ = 0.25 * perMillimetre;

    const QFontMetricsF title(titleFont_, paintDevice);
    const QFontMetricsF subtitle(subtitleFont_, paintDevice);
    const QFontMetricsF heading(headingFont_, paintDevice);
    const QFontMetricsF cell(cellFont_, paintDevice);
    const QFontMetricsF footer(footerFont_, paintDevice);
    gap_ = 2 * perMillimetre;
    // The last gap is added even without title and subtitle. With a gap of 10, a title of 40 and a
    // subtitle of 25, this is 50 + 35 + 10 = 95.
    titleHeight_ = (table_.title.isEmpty() ? 0 : title.height() + gap_)
                 + (table_.subtitle.isEmpty() ? 0 : subtitle.height() + gap_) + gap_;
    footerHeight_ = footer.height() + 3 * perMillimetre;

    // The widest text of every column, its heading included. Names repeat
    // from day to day: each distinct text is measured once.
    const int columns = int(table_.columnTitles.size());
    QVector<qreal> widest(columns, 0);
    for (int c = 0; c < columns; ++c)
        widest[c] = heading.horizontalAdvance(table_.columnTitles[c]);
    QHash<QString, qreal> measured;
    const qint64 rows = table_.rows.size();
    for (qint64 r = 0; r < rows; ++r) {
        const QStringList& texts = table_.rows[r];
        for (int c = 0; c < columns && c < texts.size(); ++c) {
            auto found = measured.constFind(texts[c]);
            if (found == measured.constEnd())
                found = measured.insert(texts[c], cell.horizontalAdvance(texts[c]));
            widest[c] = std::max(widest[c], *found);
        }
        // Both passes over the rows count towards the total: 5000 rows report 0, 2000 and 4000
        // here, then 5000, 7000 and 9000 below, of 10000.
        if (progress && r % kRowsPerReport == 0 && !progress(r, 2 * rows))
            return false;
    }
    // The columns share the page's width in the measure of their texts; the
    // outer borders stay inside the page.
    const qreal tableWidth = pageWidth_ - lineWidth_;
    columnWidths_.resize(columns);
    qreal natural = 0;
    for (int c = 0; c < columns; ++c)
        natural += widest[c] + 2 * paddingX_;
    // Scales the padded widths up or down to fill the page exactly: natural widths of 40 and 70 on
    // a table 220 wide become 80 and 140. When they shrink, the widest texts no longer fit and
    // wrap.
    for (int c = 0; c < columns; ++c)
        columnWidths_[c] = natural > 0 ? (widest[c] + 2 * paddingX_) * tableWidth / natural : 0;

    headingHeight_ = rowHeight(heading, table_.columnTitles);
    rowHeights_.resize(rows);
    for (qint64 r = 0; r < rows; ++r) {
        rowHeights_[r] = rowHeight(cell, table_.rows[r]);
        if (progress && r % kRowsPerReport == 0 && !progress(rows + r, 2 * rows))
            return false;
    }

    // Whole rows only: a row that does not fit goes onto the next page, and
    // one taller than a page has a page of its own.
    pageFirstRows_ = {0};
    // Half a border sticks out above the heading and half below the last row, hence one line
    // width.
    const qreal body = pageHeight_ - footerHeight_ - headingHeight_ - lineWidth_;
    qreal room = body - titleHeight_;
    for (qint64 r = 0; r < rows; ++r) {
        // The second condition keeps a row too tall for any page from leaving an empty page before
        // it. With a body of 100, a title block of 30 and rows of 40, the pages start at rows 0, 1
        // and 3.
        if (rowHeights_[r] > room && r > pageFirstRows_.last()) {
            pageFirstRows_.append(int(r));
            room = body;
        }
        room -= rowHeights_[r];
    }
    return true;
}

// Needs columnWidths_ to be set. The result is at least one line plus padding, also for a row
// without texts; the tallest wrapped cell decides otherwise.
qreal TablePageLayout::rowHeight(const QFontMetricsF& metrics, const QStringList& texts) const
{
    qreal height = metrics.height();
    for (int c = 0; c < columnWidths_.size() && c < texts.size(); ++c) {
        const qreal room = columnWidths_[c] - 2 * paddingX_;
        // Measured again only where the text may wrap.
        if (metrics.horizontalAdvance(texts[c]) > room)
            height = std::max(height, metrics.boundingRect(QRectF(0, 0, room, 1e9), kTextFlags, texts[c]).height());
    }
    return height + 2 * paddingY_;
}

qreal TablePageLayout::paintRow(QPainter& painter, const QStringList& texts, qreal top, qreal height) const
{
    // The pen is centred on the rectangle's edge, so starting half a line in keeps the left border
    // whole on the page; the column widths leave the same half at the right.
    qreal left = lineWidth_ / 2;
    for (int c = 0; c < columnWidths_.size(); ++c) {
        const QRectF cell(left, top, columnWidths_[c], height);
        painter.drawRect(cell);
        // A row with fewer texts than columns still gets all its boxes, as value() gives an empty
        // text past the end.
        painter.drawText(cell.adjusted(paddingX_, paddingY_, -paddingX_, -paddingY_), kTextFlags, texts.value(c));
        left += columnWidths_[c];
    }
    // No line width is added, so neighbouring rows share one border.
    return top + height;
}

void TablePageLayout::paintPage(QPainter& painter, int page) const
{
    if (page < 1 || page > pageCount())
        return;
    painter.save();
    painter.setClipRect(QRectF(0, 0, pageWidth_, pageHeight_));
    painter.setPen(QPen(Qt::black, lineWidth_));
    painter.setBrush(Qt::NoBrush);

    qreal top = lineWidth_ / 2;
    if (page == 1) {
        if (!table_.title.isEmpty()) {
            painter.setFont(titleFont_);
            const qreal h = QFontMetricsF(titleFont_, painter.device()).height();
            painter.drawText(QRectF(0, top, pageWidth_, h), Qt::AlignCenter, table_.title);
            top += h + gap_;
        }
        if (!table_.subtitle.isEmpty()) {
            painter.setFont(subtitleFont_);
            const qreal h = QFontMetricsF(subtitleFont_, painter.device()).height();
            painter.drawText(QRectF(0, top, pageWidth_, h), Qt::AlignCenter, table_.subtitle);
        }
        // Set from the stored height, not from what was drawn, so the rows start where the page
        // breaks assumed.
        top = titleHeight_ + lineWidth_ / 2;
    }

    painter.setFont(headingFont_);
    painter.setBrush(QColor(230, 230, 230));
    top = paintRow(painter, table_.columnTitles, top, headingHeight_);
    painter.setBrush(Qt::NoBrush);

    painter.setFont(cellFont_);
    const int first = pageFirstRows_[page - 1];
    // The last page has no successor to end it and runs to the last row; without rows, only the
    // heading is painted.
    const int end = page < pageCount() ? pageFirstRows_[page] : int(table_.rows.size());
    for (int r = first; r < end; ++r)
        top = paintRow(painter, table_.rows[r], top, rowHeights_[r]);

    painter.setFont(footerFont_);
    painter.drawText(QRectF(0, pageHeight_ - footerHeight_, pageWidth_, footerHeight_), Qt::AlignHCenter | Qt::AlignBottom,
                     footerText(page, pageCount()));
    painter.restore();
}

#pragma once

#include "export/PrintedTable.h"

#include <QFont>
#include <QList>
#include <QVector>

#include <functional>

class QFontMetricsF;
class QPaintDevice;
class QPainter;

// Lays a printed table out on pages and paints them, on any paint device
// whose paint area is a page (a printer, a PDF writer, a preview):
// the title, centred, and the subtitle under it on the first page; the
// heading row at the top of every page; whole rows only, with borders round
// every cell; "第 N 页，共 M 页" at the foot of every page. The columns share
// the page's width in the measure of their widest texts; a text wider than
// its column wraps inside its cell, which grows, so that every text shows in
// full.
class TablePageLayout {
public:
    // Told how far the work has come (done of total); false gives it up.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    explicit TablePageLayout(PrintedTable table);

    // Measures the table for the device's page and splits it into pages.
    // False when the progress gave it up.
    bool layOut(const QPaintDevice& device, const Progress& progress = {});
    int pageCount() const { return int(pageFirstRows_.size()); }
    // Paints page n (from 1) with a painter that is open on a device of the
    // page size laid out for.
    void paintPage(QPainter& painter, int page) const;

    static QString footerText(int page, int pages);

private:
    qreal rowHeight(const QFontMetricsF& metrics, const QStringList& texts) const;
    qreal paintRow(QPainter& painter, const QStringList& texts, qreal top, qreal height) const;

    PrintedTable table_;
    QFont titleFont_;
    QFont subtitleFont_;
    QFont headingFont_;
    QFont cellFont_;
    QFont footerFont_;

    // Everything below in the device's pixels, as laid out.
    qreal pageWidth_ = 0;
    qreal pageHeight_ = 0;
    qreal paddingX_ = 0;
    qreal paddingY_ = 0;
    qreal lineWidth_ = 0;
    qreal gap_ = 0;            // below the title and the subtitle
    qreal titleHeight_ = 0;    // the title and the subtitle, with the gap below
    qreal headingHeight_ = 0;
    qreal footerHeight_ = 0;   // the footer with the gap above it
    QVector<qreal> columnWidths_;
    QVector<qreal> rowHeights_;
    QVector<int> pageFirstRows_; // the first row of every page; one page for no rows
};

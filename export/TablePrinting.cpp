#include "export/TablePrinting.h"

#include "export/PrintProgress.h"
#include "export/TablePageLayout.h"
#include "export/WholeFileWrite.h"

#include <QFileInfo>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QBuffer>

#include <cerrno>
#include <optional>
#include <cstdio>


namespace {

// The layout's measuring takes this share of the progress; the pages the
// rest.
constexpr double kLayoutShare = 0.1;

bool layOut(TablePageLayout& layout, const QPaintDevice& device, PrintProgress& progress)
{
    return layout.layOut(device, [&](qint64 done, qint64 total) {
        return progress.advance(kLayoutShare * double(done) / double(std::max<qint64>(total, 1)));
    });
}

// Paints the pages in the order given, each on a page of its own. False
// when the progress gave it up.
bool paintPages(const TablePageLayout& layout, QPainter& painter, QPagedPaintDevice& device, const QList<int>& pages,
                PrintProgress& progress)
{
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (!progress.advance(kLayoutShare + (1 - kLayoutShare) * double(i) / double(pages.size())))
            return false;
        if (i > 0)
            device.newPage();
        layout.paintPage(painter, pages[i]);
    }
    return true;
}

// The pages the printer's settings ask for, copies included where the
// printer does not make them.
QList<int> chosenPages(const QPrinter& printer, int pageCount)
{
    QList<int> pages;
    const QPageRanges ranges = printer.pageRanges();
    const bool someOnly = printer.printRange() == QPrinter::PageRange && !ranges.isEmpty();
    for (int p = 1; p <= pageCount; ++p)
        if (!someOnly || ranges.contains(p))
            pages << p;
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QList<int> printed;
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c)
            printed << pages;
    } else {
        for (int p : pages)
            for (int c = 0; c < copies; ++c)
                printed << p;
    }
    return printed;
}

// Paints onto the printer as it is set; the layout is made for it.
PrintOutcome paintOnto(const PrintedTable& table, QPrinter& printer, PrintProgress& progress)
{
    TablePageLayout layout(table);
    if (!layOut(layout, printer, progress))
        return PrintOutcome::Cancelled;
    const QList<int> pages = chosenPages(printer, layout.pageCount());
    QPainter painter;
    if (!painter.begin(&printer))
        return PrintOutcome::Failed;
    const bool whole = paintPages(layout, painter, printer, pages, progress);
    if (!whole)
        printer.abort();
    painter.end();
    return whole ? PrintOutcome::Done : PrintOutcome::Cancelled;
}

// The table as a PDF document in memory, on the pages given: the page
// layout given (and the resolution, where given), the pages chosen from the
// count of those the layout makes.
struct RenderedPdf {
    PrintOutcome outcome = PrintOutcome::Failed;
    QByteArray bytes;
};

template <typename ChoosePages>
RenderedPdf renderPdf(const PrintedTable& table, const QPageLayout& page, std::optional<int> resolution,
                      ChoosePages choosePages, PrintProgress& progress)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageLayout(page);
        if (resolution)
            writer.setResolution(*resolution);
        writer.setTitle(table.subtitle.isEmpty() ? table.title : table.title + QLatin1Char(' ') + table.subtitle);
        writer.setCreator(QStringLiteral("值班表"));
        TablePageLayout layout(table);
        if (!layOut(layout, writer, progress))
            return {PrintOutcome::Cancelled, {}};
        QPainter painter;
        if (!painter.begin(&writer))
            return {PrintOutcome::Failed, {}};
        const bool whole = paintPages(layout, painter, writer, choosePages(layout.pageCount()), progress);
        painter.end();
        if (!whole)
            return {PrintOutcome::Cancelled, {}};
    }
    return {PrintOutcome::Done, pdf.data()};
}

} // namespace

QPageLayout defaultTablePageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

PrintOutcome printTable(const PrintedTable& table, QPrinter& printer, PrintProgress& progress)
{
    const QString target = printer.outputFileName();
    if (printer.outputFormat() != QPrinter::PdfFormat || target.isEmpty())
        return paintOnto(table, printer, progress);

    // A PDF file of the printer's: made in memory with the printer's
    // settings, then written whole beside the file and put in its place,
    // so that a cancelled or failed print leaves a file that was there as
    // it was.
    const RenderedPdf pdf = renderPdf(
        table, printer.pageLayout(), printer.resolution(),
        [&printer](int pageCount) { return chosenPages(printer, pageCount); }, progress);
    if (pdf.outcome != PrintOutcome::Done)
        return pdf.outcome;
    return writeWholeFile(target, pdf.bytes) ? PrintOutcome::Done : PrintOutcome::Failed;
}

PdfOutcome writeTablePdf(const PrintedTable& table, const QString& path, PrintProgress& progress)
{
    // Made in memory (a few megabytes for two hundred years of days), then
    // written whole beside the path and renamed to it: only the rename
    // replaces what is there.
    const RenderedPdf pdf = renderPdf(
        table, defaultTablePageLayout(), std::nullopt,
        [](int pageCount) {
            QList<int> pages;
            for (int p = 1; p <= pageCount; ++p)
                pages << p;
            return pages;
        },
        progress);
    if (pdf.outcome == PrintOutcome::Cancelled)
        return PdfOutcome::Cancelled;
    if (pdf.outcome == PrintOutcome::Failed)
        return PdfOutcome::WriteFailed;
    int error = 0;
    if (writeWholeFile(path, pdf.bytes, &error))
        return PdfOutcome::Written;
    switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return PdfOutcome::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return PdfOutcome::FolderNotWritable;
    default:
        return PdfOutcome::WriteFailed;
    }
}

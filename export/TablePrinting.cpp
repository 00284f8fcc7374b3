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
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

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

// The permissions a file written in place would have had: those of the
// file it replaces, or what the user's umask leaves of read and write for
// all.
QFileDevice::Permissions permissionsFor(const QString& target)
{
    if (QFileInfo::exists(target))
        return QFile::permissions(target);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions permissions;
    if (mode & S_IRUSR)
        permissions |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR)
        permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP)
        permissions |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP)
        permissions |= QFileDevice::WriteGroup;
    if (mode & S_IROTH)
        permissions |= QFileDevice::ReadOther;
    if (mode & S_IWOTH)
        permissions |= QFileDevice::WriteOther;
    return permissions;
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

    // A PDF file of the printer's: written beside it, and put in its place
    // only once whole.
    QTemporaryFile partial(QFileInfo(target).absolutePath() + QStringLiteral("/.值班表-XXXXXX.pdf"));
    if (!partial.open())
        return PrintOutcome::Failed;
    partial.close();
    printer.setOutputFileName(partial.fileName());
    PrintOutcome outcome = paintOnto(table, printer, progress);
    printer.setOutputFileName(target);
    if (outcome == PrintOutcome::Done) {
        partial.setPermissions(permissionsFor(target));
        if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(target).constData()) == 0)
            partial.setAutoRemove(false);
        else
            outcome = PrintOutcome::Failed;
    }
    return outcome;
}

PdfOutcome writeTablePdf(const PrintedTable& table, const QString& path, PrintProgress& progress)
{
    // Made in memory (a few megabytes for two hundred years of days), then
    // written whole beside the path and renamed to it: only the rename
    // replaces what is there.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    bool whole = false;
    {
        QPdfWriter writer(&pdf);
        writer.setPageLayout(defaultTablePageLayout());
        writer.setTitle(table.subtitle.isEmpty() ? table.title : table.title + QLatin1Char(' ') + table.subtitle);
        writer.setCreator(QStringLiteral("值班表"));
        TablePageLayout layout(table);
        if (layOut(layout, writer, progress)) {
            QList<int> pages;
            for (int p = 1; p <= layout.pageCount(); ++p)
                pages << p;
            QPainter painter;
            if (!painter.begin(&writer))
                return PdfOutcome::WriteFailed;
            whole = paintPages(layout, painter, writer, pages, progress);
            painter.end();
        }
    }
    if (!whole)
        return PdfOutcome::Cancelled;
    int error = 0;
    if (writeWholeFile(path, pdf.data(), &error))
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

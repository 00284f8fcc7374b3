#include "export/XlsxTable.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>

namespace {

constexpr uint8_t kPaperA4 = 9;

// A text as the workbook stores it. A reader takes "_x0041_" in a cell for
// the character it names, so a literal one is kept by escaping its "_".
QByteArray storedText(const QString& text)
{
    static const QRegularExpression escapeLike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString stored = text;
    stored.replace(escapeLike, QStringLiteral("_x005F_\\1"));
    return stored.toUtf8();
}

bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
           || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
           || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool writeSheet(lxw_workbook* workbook, const TableRows& rows)
{
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "值班表");
    lxw_format* cell = workbook_add_format(workbook);
    if (!sheet || !cell)
        return false;
    format_set_border(cell, LXW_BORDER_THIN);

    int columns = 0;
    for (int r = 0; r < rows.size(); ++r) {
        columns = std::max(columns, int(rows[r].size()));
        for (int c = 0; c < rows[r].size(); ++c)
            if (worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), storedText(rows[r][c]).constData(), cell)
                != LXW_NO_ERROR)
                return false;
    }
    for (int c = 0; c < columns; ++c) {
        QStringList texts;
        for (const QStringList& row : rows)
            texts << row.value(c);
        if (worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), xlsxColumnWidth(texts), nullptr) != LXW_NO_ERROR)
            return false;
    }

    worksheet_set_paper(sheet, kPaperA4);
    worksheet_fit_to_pages(sheet, 1, 0);
    return worksheet_set_header(sheet, ("&C" + kPrintTitle).toUtf8().constData()) == LXW_NO_ERROR
           && worksheet_repeat_rows(sheet, 0, 0) == LXW_NO_ERROR;
}

} // namespace

double xlsxColumnWidth(const QStringList& texts)
{
    int widest = 0;
    for (const QString& text : texts) {
        int width = 0;
        for (const char32_t c : text.toUcs4())
            width += isWide(c) ? 2 : 1;
        widest = std::max(widest, width);
    }
    // The largest width a sheet allows.
    return std::min(widest + 2, 255);
}

std::optional<QByteArray> xlsxFileBytes(const TableRows& rows)
{
    // The library writes to a file and keeps its own temporary files; both
    // go into a private folder that is removed again.
    QTemporaryDir folder;
    if (!folder.isValid())
        return std::nullopt;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("table.xlsx")));
    QByteArray tmpdir = QFile::encodeName(folder.path());

    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook)
        return std::nullopt;
    const bool written = writeSheet(workbook, rows);
    // Closing writes the file and frees the workbook, also after a failure.
    const bool closed = workbook_close(workbook) == LXW_NO_ERROR;
    if (!written || !closed)
        return std::nullopt;

    QFile file(folder.filePath(QStringLiteral("table.xlsx")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

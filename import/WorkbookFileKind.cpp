#include "import/WorkbookFileKind.h"

namespace {

bool beginsLikeAWorkbook(const QByteArray& head)
{
    static const QByteArray kCompoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    static const QByteArray kZipArchive("PK\x03\x04", 4);
    if (head.startsWith(kCompoundFile) || head.startsWith(kZipArchive))
        return true;
    // An XML document, perhaps after a byte-order mark and blanks.
    QByteArray start = head;
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    return start.trimmed().startsWith("<?xml");
}

} // namespace

WorkbookFileKind workbookFileKind(const QString& fileName, const QByteArray& head)
{
    // An empty CSV file is a table without rows, as one holding only its
    // byte-order mark is.
    if (fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) && !beginsLikeAWorkbook(head))
        return WorkbookFileKind::CsvText;
    if (head.isEmpty())
        return WorkbookFileKind::Empty;
    return WorkbookFileKind::Workbook;
}

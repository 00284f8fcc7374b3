/*
 * Turns rows of cell texts into the bytes of a CSV file: each cell goes through csvField, which
 * settles the formula guard first and the quoting second, and csvFileBytes joins the fields into
 * records.
 */
#include "export/CsvWriter.h"

namespace {

bool looksLikeFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

QString csvField(const QString& text)
{
    // The apostrophe goes in before the quoting test, so it lands inside the quotes: =A1,B1 is
    // written as "'=A1,B1".
    const QString field = looksLikeFormula(text) ? QLatin1Char('\'') + text : text;
    const bool quoted = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r')
                        || (!field.isEmpty() && (isBlank(field.front()) || isBlank(field.back())));
    if (!quoted)
        return field;
    QString escaped = field;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too.
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QByteArray csvFileBytes(const TableRows& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& cell : row)
            fields << csvField(cell);
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

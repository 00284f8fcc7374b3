/*
 * Builds the connection text of a workbook and takes such texts and sheet queries apart again.
 * Writing and reading mirror each other: the brace doubling applied to a written value is undone
 * by the scan that looks an attribute up. The functions share no state, and both readers return
 * nothing, not a partial result, for input they cannot read.
 */
#include "import/ConnectionText.h"

#include <QRegularExpression>

namespace {

QString bracedValue(const QString& value)
{
    // A path a}b becomes {a}}b}, so on reading a } without a second one can only be the end of the
    // value.
    QString doubled = value;
    doubled.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return QLatin1Char('{') + doubled + QLatin1Char('}');
}

} // namespace

QString connectionText(const QString& path)
{
    return QStringLiteral("ODBC;DBQ=") + bracedValue(path) + QStringLiteral(";Driver=") + bracedValue(kExcelDriverName)
           + QStringLiteral("; ");
}

std::optional<QString> connectionAttribute(const QString& text, const QString& key)
{
    std::optional<QString> found;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // The key runs to "=", or an entry without a value to ";".
        const qsizetype equals = text.indexOf(QLatin1Char('='), i);
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), i);
        // In ODBC;DBQ={x} the semicolon at 4 comes before the equals sign at 8, so the scan skips
        // to 5 and reads DBQ as the next name.
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            if (semicolon < 0)
                break;
            i = semicolon + 1;
            continue;
        }
        const QString name = text.mid(i, equals - i).trimmed();
        i = equals + 1;

        QString value;
        if (i < n && text[i] == QLatin1Char('{')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == QLatin1Char('}')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += text[i++];
            }
            if (!closed)
                return std::nullopt;
            while (i < n && text[i] == QLatin1Char(' '))
                ++i;
            if (i < n && text[i] != QLatin1Char(';'))
                return std::nullopt;
            ++i;
        } else {
            const qsizetype end = semicolon < 0 ? n : semicolon;
            value = text.mid(i, end - i);
            i = end + 1;
        }
        // The first match wins, yet the scan goes on, so a brace fault further along still makes
        // the whole text unreadable.
        if (!found && name.compare(key, Qt::CaseInsensitive) == 0)
            found = value;
    }
    return found;
}

std::optional<QString> sheetOfQuery(const QString& query)
{
    // The name may itself hold a $, as only the one before the bracket is dropped: [A$$] gives A$.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+\[([^\]]+)\$\]\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(query);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

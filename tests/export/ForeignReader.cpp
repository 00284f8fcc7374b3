/*
 * Runs a Python script on a table file and turns the JSON object it prints into a QJsonObject, so
 * that tests can check files through a reader outside the program.
 */
#include "tests/export/ForeignReader.h"

#include <QJsonDocument>
#include <QProcess>

QJsonObject readTableFile(const QString& path, QString* error)
{
    QProcess reader;
    // Debian's own interpreter, where python3-openpyxl lives.
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TESTS_EXPORT_DIR "/read-table.py"), path});
    // A script still running after 60 seconds lands here too; reader's destructor kills it.
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        *error = QStringLiteral("read-table.py failed: ") + reader.errorString() + QLatin1Char(' ')
                 + QString::fromUtf8(reader.readAllStandardError());
        return {};
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parse);
    if (!document.isObject()) {
        *error = QStringLiteral("read-table.py printed no object: ") + parse.errorString();
        return {};
    }
    return document.object();
}

/*
 * Hands a table to the desktop's spreadsheet program as a temporary .xlsx file. The default
 * application is looked up first, so that without one nothing is written and the caller gets
 * false. Then old folders are cleared, the bytes built, a new folder made and the opener started,
 * and a failure at any of the last three steps also gives false.
 */
#include "export/DesktopSpreadsheet.h"

#include "export/WholeFileWrite.h"
#include "export/XlsxTable.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// xdg-mime is a small shell script; it answers at once.
constexpr int kQueryLimitMs = 10000;

} // namespace

bool DesktopSpreadsheet::hasDefaultApplication(const QString& mimeType)
{
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // Also false when xdg-mime could not be started, so a desktop without it counts as having no
    // default application.
    if (!query.waitForFinished(kQueryLimitMs)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    // An empty answer fails this test as well, even with exit code 0.
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().endsWith(QStringLiteral(".desktop"));
}

void DesktopSpreadsheet::removeOldHandOvers()
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-std::chrono::seconds(kHandOverKeptFor).count());
    const QFileInfoList folders = QDir(QDir::tempPath())
                                      .entryInfoList({kHandOverFolderPrefix + QLatin1Char('*')},
                                                     QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    // The temporary folder is shared between users, so the name prefix alone does not show that a
    // folder is ours.
    for (const QFileInfo& folder : folders)
        if (folder.ownerId() == ::getuid() && folder.lastModified() < before)
            QDir(folder.absoluteFilePath()).removeRecursively();
}

bool DesktopSpreadsheet::handOver(const TableRows& rows, const QString& baseName)
{
    if (!hasDefaultApplication(kXlsxMimeType))
        return false;
    removeOldHandOvers();
    const std::optional<QByteArray> bytes = xlsxFileBytes(rows);
    if (!bytes)
        return false;
    // Made for this user alone; kept after the program ends, for the
    // program that opens the file.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(kHandOverFolderPrefix + QStringLiteral("XXXXXX")));
    if (!folder.isValid())
        return false;
    // From here the folder outlives this object, so the failure branch below has to remove it by
    // hand.
    folder.setAutoRemove(false);
    const QString path = folder.filePath(baseName + QStringLiteral(".xlsx"));
    // A true from startDetached says only that xdg-open was started, not that the table was
    // opened.
    if (!writeWholeFile(path, *bytes) || !QProcess::startDetached(QStringLiteral("xdg-open"), {path})) {
        folder.remove();
        return false;
    }
    return true;
}

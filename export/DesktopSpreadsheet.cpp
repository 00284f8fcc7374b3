#include "export/DesktopSpreadsheet.h"

#include "export/DesktopOpener.h"
#include "export/DesktopWait.h"
#include "export/WholeFileWrite.h"
#include "export/XlsxTable.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// xdg-mime is a small shell script; it answers at once.
constexpr auto kQueryLimit = 10s;

std::optional<std::chrono::milliseconds>& verdictWaitForTests()
{
    static std::optional<std::chrono::milliseconds> wait;
    return wait;
}

// Whether the desktop has a default program for the type; nullopt when the
// user stopped the wait for the answer.
std::optional<bool> hasDefaultApplication(const QString& mimeType, DesktopWait& wait)
{
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(&query, &QProcess::finished, [&wait] { wait.wake(); });
    QObject::connect(&query, &QProcess::errorOccurred, [&wait] { wait.wake(); });
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    const DesktopWait::End end = wait.waitFor(kQueryLimit, [&] { return query.state() == QProcess::NotRunning; });
    if (end != DesktopWait::End::Done) {
        query.kill();
        query.waitForFinished();
        if (end == DesktopWait::End::Cancelled)
            return std::nullopt;
        return false;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().endsWith(QStringLiteral(".desktop"));
}

} // namespace

void DesktopSpreadsheet::setVerdictWaitForTests(std::optional<std::chrono::milliseconds> wait)
{
    verdictWaitForTests() = wait;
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
    cancelled_ = false;
    DesktopWait wait(kOpeningText);
    const std::optional<bool> hasDefault = hasDefaultApplication(kXlsxMimeType, wait);
    if (!hasDefault) {
        cancelled_ = true;
        return false;
    }
    if (!*hasDefault)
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
    folder.setAutoRemove(false);
    const QString path = folder.filePath(baseName + QStringLiteral(".xlsx"));
    std::unique_ptr<DesktopOpener> opener;
    if (writeWholeFile(path, *bytes))
        opener = DesktopOpener::start(QStringLiteral("xdg-open"), {path});
    if (!opener) {
        folder.remove();
        return false;
    }
    opener->setOnEnded([&wait] { wait.wake(); });
    const DesktopWait::End end
        = wait.waitFor(verdictWaitForTests().value_or(kOpenerVerdictWait), [&] { return opener->hasEnded(); });
    if (end == DesktopWait::End::Done) {
        if (opener->succeeded())
            return true;
        // Nothing opened it: "no method available", or the program failed.
        folder.remove();
        return false;
    }
    // Still at work: the program it started has the file. Stopped waiting
    // by the user: the file may open yet, so it stays as well.
    opener->setOnEnded(nullptr);
    DesktopOpener::leaveRunning(std::move(opener));
    return true;
}

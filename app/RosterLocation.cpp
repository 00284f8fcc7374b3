#include "app/RosterLocation.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {

// The system's folders hold no user's data, not even root's: a program
// installed there keeps its roster in the user's data folder.
bool isSystemFolder(const QString& dir)
{
    const QString path = QDir::cleanPath(QDir(dir).absolutePath()) + u'/';
    return path.startsWith(QStringLiteral("/usr/"));
}

bool userMayWrite(const QString& dir)
{
    return ::access(QFile::encodeName(dir).constData(), W_OK) == 0;
}

} // namespace

RosterLocation rosterLocation(const QString& programDir, const QString& dataHome)
{
    const QDir program(programDir);
    if (QFileInfo::exists(program.filePath(kRosterFileName))
        || (!isSystemFolder(programDir) && userMayWrite(programDir)))
        return {kRosterFileName, false};
    return {QDir(dataHome).filePath(kRosterDataFolder + u'/' + kRosterFileName), true};
}

QString userDataHome()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

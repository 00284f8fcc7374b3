/*
 * Tells whether a path still leads to the file opened from it: device and inode are compared
 * first, the content mark only when they match.
 */
#include "roster/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

std::optional<FileIdentity> FileIdentity::of(const QString& path)
{
    struct stat st {};
    // Any failed look counts as no file, a folder that may not be searched included.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

RosterFileFate fateOf(const std::optional<FileIdentity>& opened, const std::optional<RosterFileMark>& mark,
                      const QString& path)
{
    const std::optional<FileIdentity> now = FileIdentity::of(path);
    if (!now)
        return RosterFileFate::Gone;
    if (!opened || *opened != *now)
        return RosterFileFate::Replaced;
    return !mark || mark->isStillAt(path) ? RosterFileFate::Same : RosterFileFate::Replaced;
}

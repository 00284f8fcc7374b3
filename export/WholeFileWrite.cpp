#include "export/WholeFileWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permissions a file made here now would get.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Every byte, or false. Straight to the file: Qt's buffered writes have
// been seen to take a write cut short by a full disk for success.
bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// The file a path names in the end: a symbolic link is written through,
// as editors do, so that the link stays and its target gets the bytes (a
// link whose target is missing gets it made). Empty for a circle of links.
QString throughLinks(const QString& path)
{
    // As many links as the system itself follows before it gives up.
    constexpr int kMaxLinks = 40;
    QString file = path;
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
        const QFileInfo info(file);
        if (!info.isSymLink())
            return file;
        file = info.symLinkTarget();
    }
    return QString();
}

} // namespace

bool writeWholeFile(const QString& path, const QByteArray& bytes, int* error)
{
    // The reason is taken at once: removing the temporary file may change it.
    const auto failed = [error] {
        if (error)
            *error = errno;
        return false;
    };
    const QString file = throughLinks(path);
    if (file.isEmpty()) {
        errno = ELOOP;
        return failed();
    }
    const QFileInfo target(file);
    // Beside the target, so that the rename at the end stays on one file
    // system and replaces the old file in one step. Removed unless renamed.
    QTemporaryFile temporary(target.absoluteDir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!temporary.open())
        return failed();
    const int fd = temporary.handle();
    struct stat old {};
    const mode_t mode = ::stat(QFile::encodeName(file).constData(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0 || ::fchmod(fd, mode) != 0)
        return failed();
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(file).constData()) != 0)
        return failed();
    temporary.setAutoRemove(false);
    return true;
}

#include "export/WholeFileWrite.h"

#include <QSaveFile>

bool writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Never the file itself, not even in a folder where no temporary file
    // can be made: a half-written table must not replace a whole one.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // Removes the temporary file when it fails.
    return file.commit();
}

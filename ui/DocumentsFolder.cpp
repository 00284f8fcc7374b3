/*
 * Takes the documents location from Qt, checking on each call that the folder exists.
 */
#include "ui/DocumentsFolder.h"

#include <QDir>
#include <QStandardPaths>

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QDir(documents).exists())
        return QDir::homePath();
    return documents;
}

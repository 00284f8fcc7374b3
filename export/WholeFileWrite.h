#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes to the file completely or not at all: into a temporary
// file beside it, renamed over it at the end, so that a failure (a full
// disk, a folder that may not be written) leaves an existing file as it
// was. An existing file's permissions carry over to the new one; a
// symbolic link is written through and stays a link. False on
// any failure, with the system's reason (errno) in *error where given.
bool writeWholeFile(const QString& path, const QByteArray& bytes, int* error = nullptr);

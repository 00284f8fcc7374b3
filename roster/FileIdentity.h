#pragma once

#include "roster/RosterFileMark.h"

#include <QString>

#include <optional>
#include <sys/types.h>

// Which file a path names: its device and inode. Two looks at the same path
// give the same identity only while nobody has put another file there.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;

    // The file the path names now, links followed; nothing when there is none.
    static std::optional<FileIdentity> of(const QString& path);
};

// What became of the file a store opened, seen from the path it opened.
enum class RosterFileFate {
    Same,     // the path still names the opened file
    Gone,     // nothing is at the path: moved away or deleted
    Replaced, // another file is at the path (put there, come back as a copy,
              // or copied over the opened one in place)
};

// The fate of the file opened as `opened` (nothing when no file is open)
// whose content carried `mark` then (nothing: not looked at). Where the
// path still names that inode, the mark must still be there too: a file
// copied over the opened one keeps its inode, and one still being copied,
// whose mark cannot be read yet, is no longer the opened one either.
RosterFileFate fateOf(const std::optional<FileIdentity>& opened, const std::optional<RosterFileMark>& mark,
                      const QString& path);

#include "roster/RosterChangeWatch.h"

#include "roster/LockWait.h"
#include "roster/RosterStore.h"

#include <QFileInfo>

RosterChangeWatch::RosterChangeWatch(RosterStore* store, std::function<bool()> reload, QObject* parent)
    : QObject(parent)
    , store_(store)
    , reload_(std::move(reload))
{
    timer_.setInterval(kLookIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &RosterChangeWatch::look);
    // A watched file that is replaced drops out of the watcher; the folder
    // sees it come back.
    // Each of another program's writes touches the file and its journal
    // several times: one look soon after serves them all.
    soon_.setSingleShot(true);
    soon_.setInterval(kSoonAfterChangeMs);
    connect(&soon_, &QTimer::timeout, this, &RosterChangeWatch::look);
    const auto changed = [this] {
        watchPaths();
        soon_.start();
    };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
}

void RosterChangeWatch::start()
{
    seenVersion_ = store_->dataVersion();
    watchPaths();
    timer_.start();
}

void RosterChangeWatch::watchPaths()
{
    const QString file = store_->fileName();
    if (file.isEmpty())
        return;
    const QStringList wanted{file, QFileInfo(file).absolutePath()};
    for (const QString& path : wanted)
        if (!watcher_.files().contains(path) && !watcher_.directories().contains(path) && QFileInfo::exists(path))
            watcher_.addPath(path);
}

void RosterChangeWatch::look()
{
    // An action's own reads and writes are not to be overtaken; the timer
    // looks again once it is done.
    if (LockWait::current() || !store_->isOpen())
        return;
    const NoLockWait noWait;
    const std::optional<qint64> version = store_->dataVersion();
    if (!version || version == seenVersion_)
        return;
    // Looked at only now, just before the list is read: another file copied
    // over the opened one changes the version as another program's write
    // does, and what it holds is no change to follow.
    if (store_->fileFate() != RosterFileFate::Same)
        return;
    // Only a list read in full counts as seen; otherwise the next look tries again.
    if (reload_())
        seenVersion_ = version;
}

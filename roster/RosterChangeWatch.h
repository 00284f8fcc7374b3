#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class RosterStore;

// Notices another program's changes to the roster file (another copy of
// this program adding or importing) and has the list read again: SQLite's
// data_version of the store's connection, looked at when the file or its
// folder changes and, for what a file watcher misses, every kLookIntervalMs.
// Never while an action of the user's is running (it looks again after),
// never from a file that is no longer the one opened (another file renamed
// or copied over it: the user is told at the next action), and never
// waiting for a lock: a locked or unreadable file is looked at again next
// time.
class RosterChangeWatch : public QObject {
    Q_OBJECT

public:
    static constexpr int kLookIntervalMs = 250;
    static constexpr int kSoonAfterChangeMs = 30;

    // reload reads the list from the store; false when it could not.
    RosterChangeWatch(RosterStore* store, std::function<bool()> reload, QObject* parent = nullptr);

    // Starts watching the store's file as it is now; called again after the
    // store was opened anew.
    void start();

public slots:
    // Reads the list again when another connection changed the file since
    // the last look.
    void look();

private:
    void watchPaths();

    RosterStore* store_;
    std::function<bool()> reload_;
    QFileSystemWatcher watcher_;
    QTimer timer_;
    QTimer soon_;
    std::optional<qint64> seenVersion_;
};

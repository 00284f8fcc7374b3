#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

// The desktop's opener (xdg-open) at work on one file: a child process in
// a session of its own, with its standard input on /dev/null and the
// program's signal settings undone, so that the program it starts lives
// as any the user starts. It is watched until it ends and is never killed:
// where it goes on running (it runs the program it started in the
// foreground where no desktop environment takes the file), it is left to
// run, collected when it ends, or by the system once this program is gone.
class DesktopOpener : public QObject {
public:
    // Starts program (found on PATH) with the arguments; nullptr when it
    // cannot be started.
    static std::unique_ptr<DesktopOpener> start(const QString& program, const QStringList& arguments);
    // Lets it run on unwatched; it goes once the process has ended.
    static void leaveRunning(std::unique_ptr<DesktopOpener> opener);
    ~DesktopOpener() override;

    bool hasEnded() const { return ended_; }
    // Ended with exit code 0.
    bool succeeded() const { return ended_ && succeeded_; }
    // Called once it has ended.
    void setOnEnded(std::function<void()> onEnded) { onEnded_ = std::move(onEnded); }

private:
    explicit DesktopOpener(int pid);
    // Collects the process if it has ended.
    void check();

    int pid_;
    int pidfd_ = -1;
    bool ended_ = false;
    bool succeeded_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> poll_;
    std::function<void()> onEnded_;
};

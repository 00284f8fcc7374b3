#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class InputGuard;
class OfficeWaitWindow;
class QEventLoop;
class QTimer;

// A wait on the desktop's own programs, shown as the waits on the office
// are: the wait cursor from the start, and once the wait has lasted the
// office's showWindowAfter, the small window that says what is waited for,
// with "取消" (worked by tests through OfficeWaitHook). Meanwhile the
// windows keep painting and no window but that one takes input. It spans
// every wait made through it while it lives; a 取消 ends them all.
class DesktopWait {
public:
    enum class End { Done, TimedOut, Cancelled };

    explicit DesktopWait(const QString& text);
    ~DesktopWait();
    DesktopWait(const DesktopWait&) = delete;
    DesktopWait& operator=(const DesktopWait&) = delete;

    // Runs the event loop until done() holds, for at most bound; done() is
    // asked at the start and after every wake(). The program's end (every
    // event loop told to end) counts as a 取消.
    End waitFor(std::chrono::milliseconds bound, const std::function<bool()>& done);
    // What was waited on has changed: done() is asked again.
    void wake();

    bool cancelled() const { return cancelled_; }

private:
    // What the wait's own ends of its event loop return.
    static constexpr int kWoken = 1;

    void showWindow();

    QString text_;
    std::unique_ptr<InputGuard> guard_;
    std::unique_ptr<QTimer> showTimer_;
    std::unique_ptr<OfficeWaitWindow> window_;
    QEventLoop* loop_ = nullptr;
    bool cancelled_ = false;
};

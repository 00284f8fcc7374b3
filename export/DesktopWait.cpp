#include "export/DesktopWait.h"

#include "office/OfficeCall.h"
#include "office/OfficeWaitWindow.h"
#include "ui/InputGuard.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

DesktopWait::DesktopWait(const QString& text)
    : text_(text)
    // No input but to the wait window, nor the window manager's close,
    // also before the window shows.
    , guard_(std::make_unique<InputGuard>(nullptr, InputGuard::WindowClose::HeldBack))
    , showTimer_(std::make_unique<QTimer>())
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showTimer_->setSingleShot(true);
    QObject::connect(showTimer_.get(), &QTimer::timeout, [this] { showWindow(); });
    showTimer_->start(OfficeCall::limits().showWindowAfter);
}

DesktopWait::~DesktopWait()
{
    showTimer_.reset();
    guard_->letThrough(nullptr);
    window_.reset();
    QApplication::restoreOverrideCursor();
}

void DesktopWait::showWindow()
{
    window_ = std::make_unique<OfficeWaitWindow>(text_);
    guard_->letThrough(window_.get());
    QObject::connect(window_.get(), &OfficeWaitWindow::cancelled, [this] {
        cancelled_ = true;
        wake();
    });
    window_->show();
    // The window can be pressed now: the cursor says so.
    QApplication::changeOverrideCursor(Qt::BusyCursor);
    if (const OfficeWaitHook::Responder& responder = OfficeWaitHook::responder())
        responder(*window_);
}

DesktopWait::End DesktopWait::waitFor(std::chrono::milliseconds bound, const std::function<bool()>& done)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(bound);
    while (!cancelled_ && !done()) {
        if (!deadline.isActive())
            return End::TimedOut;
        QEventLoop loop;
        QObject::connect(&deadline, &QTimer::timeout, &loop, [&loop] { loop.exit(kWoken); });
        loop_ = &loop;
        const int ended = loop.exec();
        loop_ = nullptr;
        // Ended otherwise, every loop of the program was told to end (a
        // termination signal), and no loop runs any more until the main
        // loop has ended: the program's end stops the wait as 取消 does.
        if (ended != kWoken)
            cancelled_ = true;
    }
    return cancelled_ ? End::Cancelled : End::Done;
}

void DesktopWait::wake()
{
    if (loop_)
        loop_->exit(kWoken);
}

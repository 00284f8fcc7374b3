#include "ui/WorkProgress.h"

#include "ui/TitleBarRoom.h"

#include <QProgressDialog>

namespace {

constexpr int kSteps = 1000;
constexpr int kShowAfterMs = 1000;

} // namespace

WorkProgress::WorkProgress(QWidget* owner, const QString& text, const QString& objectName)
    : window_(std::make_unique<QProgressDialog>(text, QStringLiteral("取消"), 0, kSteps, owner))
{
    window_->setObjectName(objectName);
    window_->setWindowTitle(QStringLiteral("请稍候"));
    keepCaptionReadable(*window_);
    window_->setWindowModality(Qt::ApplicationModal);
    window_->setAutoClose(false);
    window_->setAutoReset(false);
    // The window decides at each step whether the whole is likely to take
    // longer than this, and shows then; until it shows, nothing else runs.
    window_->setMinimumDuration(WorkProgressHook::responder() ? 0 : kShowAfterMs);
    window_->setValue(0);
}

WorkProgress::~WorkProgress() = default;

bool WorkProgress::advance(double share)
{
    const int value = std::clamp(int(share * kSteps), 1, kSteps);
    // Once shown, the window lets the other windows paint and its "取消"
    // be pressed with every step.
    window_->setValue(value);
    if (!announced_ && window_->isVisible()) {
        announced_ = true;
        if (const WorkProgressHook::Responder& responder = WorkProgressHook::responder())
            responder(*window_);
    }
    return !window_->wasCanceled();
}

bool WorkProgress::isShown() const
{
    return window_->isVisible();
}

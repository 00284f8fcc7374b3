#include "ui/WorkProgress.h"

#include <QProgressDialog>

namespace {

WorkProgressHook::Responder& responder()
{
    static WorkProgressHook::Responder r;
    return r;
}

constexpr int kSteps = 1000;
constexpr int kShowAfterMs = 1000;

} // namespace

void WorkProgressHook::setResponder(Responder r)
{
    responder() = std::move(r);
}

void WorkProgressHook::clear()
{
    responder() = nullptr;
}

WorkProgress::WorkProgress(QWidget* owner, const QString& text, const QString& objectName)
    : window_(std::make_unique<QProgressDialog>(text, QStringLiteral("取消"), 0, kSteps, owner))
{
    window_->setObjectName(objectName);
    window_->setWindowTitle(QStringLiteral("请稍候"));
    window_->setWindowModality(Qt::ApplicationModal);
    window_->setAutoClose(false);
    window_->setAutoReset(false);
    // The window decides at each step whether the whole is likely to take
    // longer than this, and shows then; until it shows, nothing else runs.
    window_->setMinimumDuration(responder() ? 0 : kShowAfterMs);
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
        if (responder())
            responder()(*window_);
    }
    return !window_->wasCanceled();
}

bool WorkProgress::cancelled() const
{
    return window_->wasCanceled();
}

#pragma once

#include "ui/TestHook.h"

#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

// The visible and cancellable progress of a long piece of work (a print,
// a PDF, an import): work that lasts longer than about a second shows a
// small modal window with what is being done, a bar and "取消". While it
// shows, the windows keep painting between two steps of the work and the
// other windows take no input.
class WorkProgress {
public:
    WorkProgress(QWidget* owner, const QString& text, const QString& objectName);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // The work has come this far (a share from 0 to 1); false once the user
    // cancelled it.
    bool advance(double share);
    // Whether the window shows (the work has lasted long enough).
    bool isShown() const;

private:
    std::unique_ptr<QProgressDialog> window_;
    bool announced_ = false;
};

// Lets tests see and work the progress window: while a responder is set,
// the window shows at the first step of the work, and the responder is
// called with it once it shows (the window is real; the responder may press
// its "取消", at once or from a timer that fires between two steps).
using WorkProgressHook = TestHook<struct WorkProgressTag, std::function<void(QProgressDialog& window)>>;

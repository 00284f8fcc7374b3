#pragma once

#include "ui/WorkProgress.h"

// The progress window of a print, a preview or a PDF (see WorkProgress).
class PrintProgress : public WorkProgress {
public:
    PrintProgress(QWidget* owner, const QString& text)
        : WorkProgress(owner, text, QStringLiteral("窗口_打印进度"))
    {
    }
};

using PrintProgressHook = WorkProgressHook;

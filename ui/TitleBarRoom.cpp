#include "ui/TitleBarRoom.h"

#include "ui/GuiFont.h"

#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

namespace {

QFont titleFont()
{
    QFont font = chineseFont();
    font.setPixelSize(kTitleFontPixels);
    font.setBold(true);
    return font;
}

} // namespace

int titleBarWidth(const QString& caption)
{
    static const QFontMetrics metrics(titleFont());
    return metrics.horizontalAdvance(caption) + kTitleBarControlsWidth;
}

void keepCaptionReadable(QWidget& window, QWidget* widest)
{
    const int needed = titleBarWidth(window.windowTitle());
    QLayout* layout = window.layout();
    if (!layout || !widest) {
        window.setMinimumWidth(qMax(window.minimumWidth(), needed));
        return;
    }
    // The child need not be what sets the layout's width (the buttons may
    // be wider than a short text): it grows by what is missing until the
    // layout is wide enough, which takes a step or two.
    window.ensurePolished();
    for (int step = 0; step < 4; ++step) {
        layout->activate();
        const int missing = needed - layout->totalMinimumSize().width();
        if (missing <= 0)
            return;
        widest->setMinimumWidth(qMax(widest->minimumWidth(), widest->minimumSizeHint().width()) + missing);
    }
}

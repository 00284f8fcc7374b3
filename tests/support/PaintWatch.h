#pragma once

#include <QEvent>
#include <QObject>

// Counts a window's repaints while a flag says the program waits: installed
// as the window's event filter.
class PaintWatch : public QObject {
public:
    bool waiting = false;
    int paintsWhileWaiting = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (waiting && event->type() == QEvent::Paint)
            ++paintsWhileWaiting;
        return false;
    }
};

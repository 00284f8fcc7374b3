#pragma once

#include <QApplication>
#include <QCursor>

#include <utility>

// While it lives, or until released, the mouse shows that the program is
// at work: the wait cursor, or the busy one once a window that can be
// pressed (a progress window with "取消") shows over the work. Release it
// before anything that waits for the user, such as a message box.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { release(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void windowCanBePressed()
    {
        if (on_)
            QApplication::changeOverrideCursor(Qt::BusyCursor);
    }
    void release()
    {
        if (std::exchange(on_, false))
            QApplication::restoreOverrideCursor();
    }

private:
    bool on_ = true;
};

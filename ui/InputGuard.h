#pragma once

#include <QObject>

class QWidget;

// While it lives, the user's input (mouse, keys, wheel, touch, shortcuts)
// reaches only one window, or none; everything else goes on as usual:
// painting, and, unless held back too, a close asked for by the window
// manager, which a modal window would hold back.
class InputGuard : public QObject {
public:
    enum class WindowClose { LetThrough, HeldBack };

    explicit InputGuard(QWidget* open, WindowClose close = WindowClose::LetThrough);
    ~InputGuard() override;

    // The one window that takes input from now on; null for none.
    void letThrough(QWidget* open) { open_ = open; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* open_;
    WindowClose close_;
};

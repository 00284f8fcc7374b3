#pragma once

#include <QObject>

class QWidget;

// While it lives, the user's input (mouse, keys, wheel, touch, shortcuts)
// reaches only one window; everything else goes on as usual: painting, and
// a close asked for by the window manager, which a modal window would hold
// back.
class InputGuard : public QObject {
public:
    explicit InputGuard(QWidget* open);
    ~InputGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* open_;
};

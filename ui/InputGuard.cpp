#include "ui/InputGuard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

InputGuard::InputGuard(QWidget* open, WindowClose close)
    : open_(open)
    , close_(close)
{
    qApp->installEventFilter(this);
}

InputGuard::~InputGuard()
{
    qApp->removeEventFilter(this);
}

bool InputGuard::eventFilter(QObject* watched, QEvent* event)
{
    // The window manager's close is spontaneous; the program's own is not.
    const bool heldBackClose =
        close_ == WindowClose::HeldBack && event->type() == QEvent::Close && event->spontaneous();
    if (!isUserInput(event->type()) && !heldBackClose)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) {
        // A shortcut goes to its action or its QShortcut, not to a widget:
        // held back as well, unless it belongs to the open window.
        if (event->type() != QEvent::Shortcut)
            return false;
        auto* owner = qobject_cast<QWidget*>(watched->parent());
        return !open_ || !owner || owner->window() != open_;
    }
    if (open_ && widget->window() == open_)
        return false;
    // A key held back from a widget must not turn into a shortcut either:
    // taking the override is how a widget says it wants the key itself.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    return true;
}

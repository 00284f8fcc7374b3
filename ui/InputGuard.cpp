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
    return widget && (!open_ || widget->window() != open_);
}

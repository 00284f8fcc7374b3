#pragma once

#include <QSize>
#include <QString>

class QPushButton;
class QScreen;
class QWidget;

// The windows are laid out by hand, control by control, at the positions
// and sizes they were drawn with.

// Names the control as everywhere else in the program and puts it in place.
template <typename T>
T* placed(T* control, const char* name, int x, int y, int w, int h)
{
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(x, y, w, h);
    return control;
}

// A push button that Enter never presses: no window of the program has a
// default button, though a dialog would make its buttons default ones.
QPushButton* plainButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h);

// Moves the window so that its outer frame, outerSize as the window manager
// draws it, is centred on the screen: left = (width - outer width) / 2, top
// likewise, in whole pixels.
void centreOnScreen(QWidget* window, QSize outerSize, const QScreen* screen);

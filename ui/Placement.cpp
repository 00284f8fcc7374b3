/*
 * Creates and positions widgets by explicit pixel geometry.
 */
#include "ui/Placement.h"

#include <QPushButton>
#include <QScreen>

QPushButton* plainButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h)
{
    auto* b = placed(new QPushButton(text, parent), name, x, y, w, h);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void centreOnScreen(QWidget* window, QSize outerSize, const QScreen* screen)
{
    // The screen's origin counts: on one starting at x 1920 and 1280 wide, an 800 wide window goes
    // to 1920 + 240 = 2160.
    const QRect area = screen->geometry();
    window->move(area.x() + (area.width() - outerSize.width()) / 2,
                 area.y() + (area.height() - outerSize.height()) / 2);
}

/*
 * Keeps the keyboard cursor in column 0 whichever way it is moved, and turns Delete without
 * modifiers into a signal instead of handing it to the table.
 */
#include "roster/RosterListView.h"

#include <QKeyEvent>

RosterListView::RosterListView(QWidget* parent)
    : QTableView(parent)
{
    setTabKeyNavigation(false);
}

QModelIndex RosterListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const int rows = model()->rowCount();
    if (rows == 0)
        return QModelIndex();
    switch (action) {
    case MoveLeft:
    case MoveRight:
        return currentIndex().isValid() ? currentIndex().siblingAtColumn(0) : model()->index(0, 0);
    case MoveHome:
        return model()->index(0, 0);
    case MoveEnd:
        return model()->index(rows - 1, 0);
    default:
        // Up, Down and the page keys keep the table's own step, then land on the name; an invalid
        // index stays invalid.
        return QTableView::moveCursor(action, modifiers).siblingAtColumn(0);
    }
}

void RosterListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit deleteKeyPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

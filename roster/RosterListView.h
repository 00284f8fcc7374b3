#pragma once

#include <QTableView>

// The roster list's control, for the keyboard: only the first column holds a
// selectable person, so the arrow keys move from person to person in that
// column (Home and End to the first and the last one), Tab leaves the list
// for the next control, and Delete asks for the delete button's work.
class RosterListView : public QTableView {
    Q_OBJECT

public:
    explicit RosterListView(QWidget* parent = nullptr);

signals:
    void deleteKeyPressed();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
};

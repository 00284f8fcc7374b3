#pragma once

#include <QDateTimeEdit>

// A date box of the main window: the date alone, with a drop-down calendar
// and no up-down arrows, in the user's long date format without the
// weekday, or a shorter form of it where the widest date of the box's range
// would not fit its text area. The form is chosen again whenever the box's
// size, font or locale changes. F4 and Alt+Down open the calendar, as they
// do on the desktop's own date pickers; Tab goes on to the next control
// (the arrow keys move between the parts of the date). A click into the
// year, the month or the day selects that part, so that typing replaces
// it, as on the desktop's own date pickers; a drag still selects as in any
// text box.
class DateBox : public QDateTimeEdit {
    Q_OBJECT

public:
    explicit DateBox(QWidget* parent = nullptr);

    // Pixels the shown text may take without being cut or scrolled.
    int textWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitDisplayFormat();
    void openCalendar();

    // Where in the text the left button went down.
    int pressedAt_ = -1;
};

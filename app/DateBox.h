#pragma once

#include <QDateTimeEdit>

// A date box of the main window: the date alone, with a drop-down calendar
// and no up-down arrows, in the user's long date format without the
// weekday, or a shorter form of it where the widest date of the box's range
// would not fit its text area. The form is chosen again whenever the box's
// size, font or locale changes.
class DateBox : public QDateTimeEdit {
    Q_OBJECT

public:
    explicit DateBox(QWidget* parent = nullptr);

    // Pixels the shown text may take without being cut or scrolled.
    int textWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitDisplayFormat();
};

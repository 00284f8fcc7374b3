#include "app/DateBox.h"

#include "app/DateBoxFormat.h"

#include <QEvent>
#include <QLineEdit>

namespace {

// QLineEdit keeps this much room between its content rectangle and the text
// on either side, and counts one more pixel for the cursor behind the text;
// a wider text is scrolled.
constexpr int kLineEditPadding = 2;
constexpr int kCursorWidth = 1;

// The box's frame already sets the text off its border, so one pixel of the
// line edit's padding is taken back on either side: a long Chinese date in
// the stand-in CJK fonts then fits as it does in 宋体.
constexpr int kPaddingTakenBack = 1;

} // namespace

DateBox::DateBox(QWidget* parent)
    : QDateTimeEdit(parent)
{
    setCalendarPopup(true);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    lineEdit()->setTextMargins(-kPaddingTakenBack, 0, -kPaddingTakenBack, 0);
    // The format is chosen once the box has its size: every box is resized
    // before it is first shown.
}

int DateBox::textWidth() const
{
    const QLineEdit* edit = lineEdit();
    const QRect content = edit->contentsRect().marginsRemoved(edit->textMargins());
    return content.width() - 2 * kLineEditPadding - kCursorWidth;
}

void DateBox::resizeEvent(QResizeEvent* event)
{
    QDateTimeEdit::resizeEvent(event); // places the line edit
    fitDisplayFormat();
}

void DateBox::changeEvent(QEvent* event)
{
    QDateTimeEdit::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::LocaleChange:
    case QEvent::StyleChange:
        fitDisplayFormat();
        break;
    default:
        break;
    }
}

void DateBox::fitDisplayFormat()
{
    const QString format = chooseDateBoxFormat(locale(), fontMetrics(), textWidth(), minimumDate(), maximumDate());
    if (format == displayFormat())
        return;
    // A new format drops the time of day the box holds; it is kept.
    const QDateTime value = dateTime();
    setDisplayFormat(format);
    setDateTime(value);
}

#include "app/DateBox.h"

#include "app/DateBoxFormat.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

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

const QString kCalendarKeysDescription = QStringLiteral("按 F4 或 Alt+向下键打开日历");

bool opensCalendar(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_F4 && event.modifiers() == Qt::NoModifier)
        || (event.key() == Qt::Key_Down && event.modifiers() == Qt::AltModifier);
}

} // namespace

DateBox::DateBox(QWidget* parent)
    : QDateTimeEdit(parent)
{
    setCalendarPopup(true);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    lineEdit()->setTextMargins(-kPaddingTakenBack, 0, -kPaddingTakenBack, 0);
    setAccessibleDescription(kCalendarKeysDescription);
    lineEdit()->installEventFilter(this);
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

void DateBox::keyPressEvent(QKeyEvent* event)
{
    if (calendarPopup() && opensCalendar(*event)) {
        openCalendar();
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

// QDateTimeEdit would spend Tab on moving from one part of the date to the
// next, and a keyboard user would have to press it three times to pass.
bool DateBox::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

// QDateTimeEdit leaves a click's cursor inside the part of the date, where
// typing would edit the part's digits one by one. A click that did not drag
// selects the part the cursor went to (QDateTimeEdit has moved it to the
// nearest part by the time the button comes up); the line edit's own
// handling of the release follows.
bool DateBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            pressedAt_ = lineEdit()->cursorPositionAt(mouse->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            const bool dragged = lineEdit()->cursorPositionAt(mouse->position().toPoint()) != pressedAt_;
            pressedAt_ = -1;
            if (!dragged && currentSection() != QDateTimeEdit::NoSection)
                setSelectedSection(currentSection());
        }
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

// QDateTimeEdit opens its calendar only for a press on its arrow, so the
// keys press the arrow.
void DateBox::openCalendar()
{
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPointF arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QDateTimeEdit::mousePressEvent(&press);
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

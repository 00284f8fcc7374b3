#include "ui/LabelBuddy.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

// QLabel hands the focus to its buddy only for a mnemonic, and these labels
// have none: their texts stay as they are drawn.
class FocusBuddyOnClick : public QObject {
public:
    explicit FocusBuddyOnClick(QLabel* label)
        : QObject(label)
    {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            QWidget* buddy = static_cast<QLabel*>(watched)->buddy();
            if (buddy && buddy->isEnabled())
                buddy->setFocus(Qt::ShortcutFocusReason);
        }
        return false;
    }
};

} // namespace

QString spokenLabelText(const QString& labelText)
{
    QString text = labelText;
    text.remove(QChar(u' '));
    text.remove(QChar(u'\u3000'));
    while (text.endsWith(u'：') || text.endsWith(u':'))
        text.chop(1);
    return text;
}

void tieLabelToControl(QLabel* label, QWidget* control)
{
    label->setBuddy(control);
    control->setAccessibleName(spokenLabelText(label->text()));
    new FocusBuddyOnClick(label);
}

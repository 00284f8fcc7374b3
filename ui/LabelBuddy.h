#pragma once

#include <QString>

class QLabel;
class QWidget;

// Ties a label to the control it stands in front of: the control is the
// label's buddy, a screen reader names the control by the label's words, and
// a click on the label puts the keyboard focus into the control.
void tieLabelToControl(QLabel* label, QWidget* control);

// What a screen reader says for a label: its words without blanks and
// without the closing colon ("姓  名：" is "姓名").
QString spokenLabelText(const QString& labelText);

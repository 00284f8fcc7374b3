#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The small modal window of a wait on the office: what it waits for, and
// "取消". Closing it, by its close button or Esc, cancels as well.
class OfficeWaitWindow : public QDialog {
    Q_OBJECT

public:
    explicit OfficeWaitWindow(const QString& text);

    QLabel* 标签_等待;
    QPushButton* 按钮_取消;

signals:
    void cancelled();

protected:
    void reject() override;
};

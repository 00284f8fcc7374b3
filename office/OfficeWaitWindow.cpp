/*
 * Every way of dismissing this window, the button, Esc or the title bar's close button, ends in
 * reject, which only emits cancelled.
 */
#include "office/OfficeWaitWindow.h"

#include "ui/TitleBarRoom.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OfficeWaitWindow::OfficeWaitWindow(const QString& text)
    : 标签_等待(new QLabel(text, this))
    , 按钮_取消(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("窗口_等待"));
    标签_等待->setObjectName(QStringLiteral("标签_等待"));
    按钮_取消->setObjectName(QStringLiteral("按钮_取消"));
    setWindowTitle(QStringLiteral("请稍候"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    // As an auto-default button it would be pressed by Enter, so a stray key would cancel the
    // wait.
    按钮_取消->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(按钮_取消);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(标签_等待);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A short text would leave the caption no room in the title bar.
    keepCaptionReadable(*this, 标签_等待);

    connect(按钮_取消, &QPushButton::clicked, this, &OfficeWaitWindow::reject);
}

// QDialog::reject is not called, so the window stays up until the code that showed it takes it
// down.
void OfficeWaitWindow::reject()
{
    emit cancelled();
}

#pragma once

#include <QString>

class QWidget;

// The window manager draws a window's caption in its title bar, beside the
// window's icon and buttons and in a font of its own, larger than the
// window's: a window no wider than its short text ("导入结束！", "正在新建表格……")
// cuts its caption ("信息：", "请稍候") down to nothing.

// Pixels a window's width must reach for the whole caption to show: the
// caption in a bold title font of the program's Chinese families at 15
// pixels (the common desktops' title fonts are 11 points, at 96 dpi), and
// kTitleBarControlsWidth for the icon, up to three buttons and the frame.
inline constexpr int kTitleFontPixels = 15;
inline constexpr int kTitleBarControlsWidth = 120;
int titleBarWidth(const QString& caption);

// Makes the window at least titleBarWidth of its caption wide. A window
// that its layout sizes (a fixed-size layout, a message box) grows through
// `widest`, the child that sets the layout's width, which grows by what is
// missing; a window without a layout grows itself.
void keepCaptionReadable(QWidget& window, QWidget* widest = nullptr);

#pragma once

#include <QFont>
#include <QStringList>

// The Chinese families of the program, on screen and on paper, most wanted
// first: 宋体, the dialog font of a Chinese desktop, and the CJK fonts of a
// Linux desktop standing in where it is missing. Named as fontconfig knows
// them in any language.
inline const QStringList kChineseFontPreference = {
    QStringLiteral("SimSun"),           QStringLiteral("宋体"),
    QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
    QStringLiteral("Noto Serif CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
    QStringLiteral("AR PL UMing CN"),    QStringLiteral("Droid Sans Fallback")};

// Those of them installed, by the names Qt's font database gives them under
// the running locale, so that every locale draws with the same font; any
// installed Chinese family where none of them is. Worked out once: the
// installed fonts do not change while the program runs.
const QStringList& chineseFontFamilies();

// A font of those families at the default size, for a caller to size: the
// program's Chinese font wherever text is drawn (screen, title bars, paper).
QFont chineseFont();

// The dialog font of a Chinese desktop, 宋体 at 12 pixels, or a stand-in.
QFont defaultGuiFont();

// The same families at 14 pixels, in normal weight: the add-person
// dialog's labels and fields.
QFont largeGuiFont();

// The Chinese families at the platform's size for every window without a
// font of its own: message boxes, wait windows, Qt's own dialogs.
void useChineseFontEverywhere();

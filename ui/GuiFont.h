#pragma once

#include <QFont>

// The dialog font of a Chinese desktop, 宋体 at 12 pixels, with the CJK
// fonts of a Linux desktop standing in where it is missing.
QFont defaultGuiFont();

// The same families at 14 pixels, in normal weight: the add-person
// dialog's labels and fields.
QFont largeGuiFont();

#pragma once

#include <QFont>

// The dialog font of a Chinese desktop, 宋体 at 12 pixels, with the CJK
// fonts of a Linux desktop standing in where it is missing.
QFont defaultGuiFont();

#include "app/GuiFont.h"

#include <QFontDatabase>
#include <QStringList>

QFont defaultGuiFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Droid Sans Fallback")});
    // The stand-ins draw wider digits than 宋体; one pixel less keeps a full
    // date inside the 100-pixel date column, as it is on a Chinese desktop.
    const bool hasSimSun = QFontDatabase::hasFamily(QStringLiteral("SimSun"))
        || QFontDatabase::hasFamily(QStringLiteral("宋体"));
    font.setPixelSize(hasSimSun ? 12 : 11);
    return font;
}

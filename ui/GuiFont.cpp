#include "ui/GuiFont.h"

#include "ui/FontFamilies.h"

#include <QApplication>

QFont chineseFont()
{
    QFont font;
    if (!chineseFontFamilies().isEmpty())
        font.setFamilies(chineseFontFamilies());
    return font;
}

namespace {

bool hasSongTi()
{
    return !listedFamilyName(kChineseFontPreference[0]).isEmpty()
        || !listedFamilyName(kChineseFontPreference[1]).isEmpty();
}

QFont chineseFontAt(int pixelSize)
{
    QFont font = chineseFont();
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

const QStringList& chineseFontFamilies()
{
    static const QStringList families = installedChineseFamilies(kChineseFontPreference);
    return families;
}

QFont defaultGuiFont()
{
    // The stand-ins draw wider digits than 宋体; one pixel less keeps a full
    // date inside the 100-pixel date column, as it is on a Chinese desktop.
    static const QFont font = chineseFontAt(hasSongTi() ? 12 : 11);
    return font;
}

QFont largeGuiFont()
{
    static const QFont font = [] {
        QFont f = chineseFontAt(14);
        f.setWeight(QFont::Normal);
        return f;
    }();
    return font;
}

void useChineseFontEverywhere()
{
    if (chineseFontFamilies().isEmpty())
        return;
    QFont font = QApplication::font();
    font.setFamilies(chineseFontFamilies());
    QApplication::setFont(font);
}

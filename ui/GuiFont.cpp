#include "ui/GuiFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

const QStringList kSongTi = {QStringLiteral("SimSun"), QStringLiteral("宋体")};
const QStringList kStandIns = {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                               QStringLiteral("Droid Sans Fallback")};

// 宋体 and its stand-ins, only those installed: asking the font system
// about a missing family costs it a search for a substitute, at every start.
// Worked out once: the installed fonts do not change while the program runs.
const QStringList& installedFamilies()
{
    static const QStringList families = [] {
        const QStringList installed = QFontDatabase::families();
        QStringList found;
        for (const QString& family : kSongTi + kStandIns)
            if (installed.contains(family))
                found << family;
        return found;
    }();
    return families;
}

QFont chineseFont(int pixelSize)
{
    QFont font;
    if (!installedFamilies().isEmpty())
        font.setFamilies(installedFamilies());
    font.setPixelSize(pixelSize);
    return font;
}

bool hasSongTi()
{
    return !installedFamilies().isEmpty() && kSongTi.contains(installedFamilies().first());
}

} // namespace

QFont defaultGuiFont()
{
    // The stand-ins draw wider digits than 宋体; one pixel less keeps a full
    // date inside the 100-pixel date column, as it is on a Chinese desktop.
    static const QFont font = chineseFont(hasSongTi() ? 12 : 11);
    return font;
}

QFont largeGuiFont()
{
    static const QFont font = [] {
        QFont f = chineseFont(14);
        f.setWeight(QFont::Normal);
        return f;
    }();
    return font;
}

#include "app/GuiFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

const QStringList kSongTi = {QStringLiteral("SimSun"), QStringLiteral("宋体")};
const QStringList kStandIns = {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                               QStringLiteral("Droid Sans Fallback")};

QFont makeDefaultGuiFont()
{
    // Only installed families are named: asking the font system about a
    // missing one costs it a search for a substitute, at every start.
    const QStringList installed = QFontDatabase::families();
    QStringList families;
    for (const QString& family : kSongTi + kStandIns)
        if (installed.contains(family))
            families << family;

    QFont font;
    if (!families.isEmpty())
        font.setFamilies(families);
    // The stand-ins draw wider digits than 宋体; one pixel less keeps a full
    // date inside the 100-pixel date column, as it is on a Chinese desktop.
    const bool songTi = !families.isEmpty() && kSongTi.contains(families.first());
    font.setPixelSize(songTi ? 12 : 11);
    return font;
}

} // namespace

// Worked out once: the installed fonts do not change while the program runs,
// and every dialog asks again for its buttons.
QFont defaultGuiFont()
{
    static const QFont font = makeDefaultGuiFont();
    return font;
}

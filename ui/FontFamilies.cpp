/*
 * Looks fonts up in fontconfig and accepts one only if Qt's list holds one of its names.
 * listFonts() turns a pattern into ListedFont values: a lookup by name gives it a family, the
 * fallback gives it a language. listedName() then maps each font to Qt's spelling. The public
 * functions fetch Qt's list once per call and hand it down to the helpers.
 */
#include "ui/FontFamilies.h"

#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace {

// Fontconfig's objects must be released by its own destroy functions, so each unique_ptr here gets
// a matching deleter.
struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetFree {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetFree {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

// One installed font as fontconfig lists it: every name of its family, the
// English one first where it has one.
struct ListedFont {
    QStringList names;
    bool monospaced = false;
};

// Gives the k-th value of a property, or a null string past the last one, which is what ends the
// name loop in listFonts().
QString stringAt(FcPattern* font, const char* object, int k)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, object, k, &value) != FcResultMatch)
        return QString();
    // fromUtf8() copies the text, which belongs to the pattern and would otherwise dangle once the
    // font set is destroyed.
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// The fonts that match the pattern, without fontconfig's substitutions: a
// font matches a family only where it goes by that name itself.
QList<ListedFont> listFonts(FcPattern* pattern)
{
    // The listed patterns carry only the properties named here; one read below has to be added to
    // this list first.
    const std::unique_ptr<FcObjectSet, ObjectSetFree> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_SPACING, nullptr));
    const std::unique_ptr<FcFontSet, FontSetFree> set(FcFontList(nullptr, pattern, objects.get()));
    QList<ListedFont> fonts;
    if (!set)
        return fonts;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        ListedFont listed;
        for (int k = 0;; ++k) {
            const QString name = stringAt(font, FC_FAMILY, k);
            if (name.isNull())
                break;
            // The k-th language belongs to the k-th name. Names A (zh-cn), B (en) and C (zh-tw)
            // end up as B, A, C.
            if (stringAt(font, FC_FAMILYLANG, k) == QLatin1String("en"))
                listed.names.prepend(name);
            else
                listed.names.append(name);
        }
        int spacing = FC_PROPORTIONAL;
        // A font that states no spacing counts as proportional.
        listed.monospaced = FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch
                            && spacing >= FC_MONO;
        if (!listed.names.isEmpty())
            fonts.append(listed);
    }
    return fonts;
}

// The one of the font's names that Qt lists, as Qt spells it.
QString listedName(const ListedFont& font, const QStringList& qtFamilies)
{
    for (const QString& name : font.names)
        for (const QString& family : qtFamilies)
            if (family.compare(name, Qt::CaseInsensitive) == 0)
                return family;
    return QString();
}

QString listedFamilyName(const QString& name, const QStringList& qtFamilies)
{
    // A name Qt already lists needs no query to fontconfig.
    if (qtFamilies.contains(name))
        return name;
    const Pattern pattern(FcPatternCreate());
    const QByteArray utf8 = name.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    for (const ListedFont& font : listFonts(pattern.get()))
        if (const QString listed = listedName(font, qtFamilies); !listed.isEmpty())
            return listed;
    return QString();
}

QString anyChineseFamily(const QStringList& qtFamilies)
{
    const Pattern pattern(FcPatternCreate());
    FcLangSet* chinese = FcLangSetCreate();
    FcLangSetAdd(chinese, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddLangSet(pattern.get(), FC_LANG, chinese);
    // The pattern holds its own copy of the language set, so this one can be destroyed before the
    // query.
    FcLangSetDestroy(chinese);

    QList<ListedFont> fonts = listFonts(pattern.get());
    // Fonts unknown to Qt go before the choice is made; otherwise the smallest could be one of
    // them and the result empty although another font would do.
    fonts.removeIf([&](const ListedFont& f) { return listedName(f, qtFamilies).isEmpty(); });
    if (fonts.isEmpty())
        return QString();
    // names.first() is valid because listFonts() drops fonts without a name. A proportional "B"
    // wins over a monospaced "A".
    const auto first = std::min_element(fonts.begin(), fonts.end(), [](const ListedFont& a, const ListedFont& b) {
        if (a.monospaced != b.monospaced)
            return !a.monospaced;
        return a.names.first() < b.names.first();
    });
    return listedName(*first, qtFamilies);
}

} // namespace

QString listedFamilyName(const QString& name)
{
    return listedFamilyName(name, QFontDatabase::families());
}

QStringList installedChineseFamilies(const QStringList& wanted)
{
    const QStringList qtFamilies = QFontDatabase::families();
    QStringList found;
    // Two wanted names may belong to one family, such as "SimSun" and "宋体"; both give the same
    // listed name, which is kept once, at its first place.
    for (const QString& name : wanted)
        if (const QString listed = listedFamilyName(name, qtFamilies); !listed.isEmpty() && !found.contains(listed))
            found << listed;
    if (found.isEmpty())
        if (const QString any = anyChineseFamily(qtFamilies); !any.isEmpty())
            found << any;
    return found;
}

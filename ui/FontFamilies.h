#pragma once

#include <QString>
#include <QStringList>

// Installed font families by any of their names. Fontconfig knows a family
// by every name its font files give it ("WenQuanYi Zen Hei", "文泉驿正黑",
// "文泉驛正黑"), while Qt's font database lists one of them, the one of the
// desktop's language; a family looked up by its English name in that list
// is missing under a Chinese locale.

// The name Qt's font database lists for the installed family that goes by
// `name` in any language; empty when no installed font goes by it.
QString listedFamilyName(const QString& name);

// Those of `wanted` that are installed, in their order, by their listed
// names. Where none of them is, the one installed family that writes
// Simplified Chinese which every locale picks alike: not a monospaced one
// if there is another, then the first by its English name. Empty only
// where no installed family writes Chinese.
QStringList installedChineseFamilies(const QStringList& wanted);

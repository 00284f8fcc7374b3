#pragma once

#include <QString>
#include <QStringList>

// The program's Chinese font as fontconfig's own tool finds it, asked apart
// from the program and the same under every locale: the first family of
// the program's preference that `fc-list` lists by that name, with every
// name the family goes by and the PostScript names of its faces. Fails
// the test loudly where fc-list is missing or none of them is installed.
struct ExpectedFont {
    QString wanted;               // as the preference names it
    QStringList names;            // every name, in every language
    QStringList postscriptNames;  // of each face
};
ExpectedFont expectedChineseFont();

// Every name of the installed family that goes by `name`, as fc-list gives
// them; empty when none does.
QStringList fontconfigNames(const QString& name);

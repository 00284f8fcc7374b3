#pragma once

#include <QStringView>

// Which hanzi a reading of a file may hold: GB18030 is the encoding of
// simplified text, Big5 of traditional text, Unicode of either.
enum class HanScript { Simplified, Traditional, Either };

// How implausible a text is as a roster table (names, posts, genders,
// column titles), in bits: about -log2 of the chance of its characters, so
// that two readings of the same bytes compare by their difference. Fields
// are split at commas, semicolons, tabs and line breaks, and each value
// counts once however often it is written. A field of two to
// four hanzi counts as a name (a surname, then given-name characters) or
// as words, whichever is likelier; every other character by how common it
// is in the script, a letter of another alphabet only inside a word of its
// own script, a symbol as rare. ASCII counts nothing: every reading shares
// it.
double textImplausibility(QStringView text, HanScript script);

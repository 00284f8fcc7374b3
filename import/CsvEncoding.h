#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The characters of a CSV file in whichever common encoding it was saved:
// - UTF-8, UTF-16LE or UTF-16BE after their byte-order mark;
// - UTF-8 without one, where the bytes are valid UTF-8;
// - otherwise GB18030 (which contains GBK and GB2312) or Big5, the legacy
//   encodings of Chinese desktops. The same bytes are often valid in both;
//   the reading chosen is the one that gives ordinary text: none of its
//   characters private-use, unassigned or a control character other than
//   tab and line breaks, and the fewest rare ones, a rare character being
//   one outside the frequent characters of its encoding (GB2312's hanzi and
//   symbols for GB18030, Big5's frequent hanzi and symbols for Big5). A tie
//   goes to GB18030.
// Nothing when no encoding reads the bytes as ordinary text.
std::optional<QString> decodeCsvBytes(const QByteArray& bytes);

#pragma once

#include <QString>

#include <optional>

inline const QString kExcelDriverName = QStringLiteral("Microsoft Excel Driver (*.xls)");

// The connection text of the import for a workbook file:
//   ODBC;DBQ={path};Driver={Microsoft Excel Driver (*.xls)};
// followed by one blank. The path goes in as a braced value with every "}"
// doubled, so that no ";", "=", "{" or "}" in it can end the value early or
// add an attribute of its own.
QString connectionText(const QString& path);

// The value of the attribute key (letter case ignored) in a connection text
// of attributes "key=value" separated by ";", a braced value read back with
// "}}" as "}". Entries without "=" (the "ODBC" in front) are passed over.
// Nothing when the key is missing or the text is malformed (a brace left
// open, text after a closing brace).
std::optional<QString> connectionAttribute(const QString& text, const QString& key);

// The sheet a query of the form "select * from [name$]" reads (keywords in
// any letter case, blanks where SQL allows them); nothing for any other
// query.
std::optional<QString> sheetOfQuery(const QString& query);

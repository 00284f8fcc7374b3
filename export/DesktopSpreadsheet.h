#pragma once

#include "export/SpreadsheetHandOver.h"

#include <QString>

#include <chrono>

inline const QString kXlsxMimeType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
// The folders of the hand-over, in the system's temporary folder.
inline const QString kHandOverFolderPrefix = QStringLiteral("duty-roster-table-");
// How long a hand-over folder is kept: the program it went to may still
// hold its file open; after that the next hand-over removes it.
constexpr std::chrono::hours kHandOverKeptFor{24};

// The hand-over to the desktop's default program for .xlsx files, as the
// shared MIME database names it (xdg-mime). The table is written into a
// private folder of its own (readable by this user only) in the system's
// temporary folder, and opened there with the desktop's own opener
// (xdg-open); the user saves it from that program where they like.
class DesktopSpreadsheet : public SpreadsheetHandOver {
public:
    bool handOver(const TableRows& rows, const QString& baseName) override;

    // Whether the desktop has a default program for the type.
    static bool hasDefaultApplication(const QString& mimeType);
    // Removes this user's hand-over folders older than kHandOverKeptFor.
    static void removeOldHandOvers();
};

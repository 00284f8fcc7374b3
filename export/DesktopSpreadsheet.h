#pragma once

#include "export/SpreadsheetHandOver.h"

#include <QString>

#include <chrono>
#include <optional>

inline const QString kXlsxMimeType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
// The folders of the hand-over, in the system's temporary folder.
inline const QString kHandOverFolderPrefix = QStringLiteral("duty-roster-table-");
// How long a hand-over folder is kept: the program it went to may still
// hold its file open; after that the next hand-over removes it.
constexpr std::chrono::hours kHandOverKeptFor{24};
// How long the opener's verdict is awaited. A desktop environment's opener
// hands the file on and answers at once; without one, xdg-open runs the
// program in the foreground and answers only when the program ends, so a
// program still running by then has opened the file.
constexpr std::chrono::seconds kOpenerVerdictWait{5};
// What the wait window says meanwhile.
inline const QString kOpeningText = QStringLiteral("正在打开表格……");

// The hand-over to the desktop's default program for .xlsx files, as the
// shared MIME database names it (xdg-mime). The table is written into a
// private folder of its own (readable by this user only) in the system's
// temporary folder, and opened there with the desktop's own opener
// (xdg-open); the user saves it from that program where they like.
// The opener's verdict is awaited for kOpenerVerdictWait, visibly: a
// failure removes the folder and says false; an opener still at work by
// then, or one the user stopped waiting for, is left running, the folder
// kept, and the table counts as handed over.
class DesktopSpreadsheet : public SpreadsheetHandOver {
public:
    bool handOver(const TableRows& rows, const QString& baseName) override;
    bool cancelledByUser() const override { return cancelled_; }

    // Removes this user's hand-over folders older than kHandOverKeptFor.
    static void removeOldHandOvers();
    // Tests shorten the verdict's wait; nullopt gives kOpenerVerdictWait back.
    static void setVerdictWaitForTests(std::optional<std::chrono::milliseconds> wait);

private:
    bool cancelled_ = false;
};

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A table as it goes onto paper: what TablePageLayout prints. It holds the
// texts alone, exactly as they are to be shown.
struct PrintedTable {
    QString title;            // centred at the top of the first page
    QString subtitle;         // the range, under the title
    QStringList columnTitles; // the heading row, repeated on every page
    QList<QStringList> rows;  // every further row, texts as shown
};

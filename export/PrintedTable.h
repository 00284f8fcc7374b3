#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A table as it goes to paper: a title, a line under it, the heading row
// (repeated on every page) and every further row, texts as shown.
struct PrintedTable {
    QString title;
    QString subtitle;
    QStringList columnTitles;
    QList<QStringList> rows;
};

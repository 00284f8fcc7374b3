#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

// One value as SQLite stored it: its storage class and the value itself.
struct SqlValue {
    enum Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    QString text;
};

SqlValue readColumn(sqlite3_stmt* stmt, int column);

// Binds a text as text, or as NULL when it is empty: the roster never
// stores the empty text.
int bindTextOrNull(sqlite3_stmt* stmt, int index, const QString& text);

// Binds a value of one of the kinds the store passes as a parameter.
int bindVariant(sqlite3_stmt* stmt, int index, const QVariant& value);

// A table or column name quoted for use in SQL text.
QString quotedIdentifier(const QString& name);

/*
 * Carries values between SQLite statements and Qt types. readColumn copies a column of the current
 * row into a SqlValue; the two bind functions go the other way and return SQLite's result code for
 * the caller to check; quotedIdentifier serves names, which cannot be bound as parameters.
 */
#include "roster/SqlValue.h"

#include <sqlite3.h>

SqlValue readColumn(sqlite3_stmt* stmt, int column)
{
    SqlValue v;
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        v.kind = SqlValue::Integer;
        v.integer = sqlite3_column_int64(stmt, column);
        break;
    case SQLITE_FLOAT:
        v.kind = SqlValue::Real;
        v.real = sqlite3_column_double(stmt, column);
        break;
    case SQLITE_TEXT: {
        v.kind = SqlValue::Text;
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        // The byte count is asked for after the text, since fetching the text may convert it to
        // UTF-8 and the count must fit the converted bytes.
        v.text = QString::fromUtf8(bytes, sqlite3_column_bytes(stmt, column));
        break;
    }
    case SQLITE_BLOB:
        // Only the kind is recorded; the bytes are not read.
        v.kind = SqlValue::Blob;
        break;
    default:
        v.kind = SqlValue::Null;
        break;
    }
    return v;
}

int bindTextOrNull(sqlite3_stmt* stmt, int index, const QString& text)
{
    if (text.isEmpty())
        return sqlite3_bind_null(stmt, index);
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, as utf8 is gone when this returns.
    return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

int bindVariant(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    default: {
        // Names are bound exactly as given, the empty text included.
        const QByteArray utf8 = value.toString().toUtf8();
        return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}

QString quotedIdentifier(const QString& name)
{
    QString quoted = name;
    // Doubling keeps an inner quote from ending the name: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

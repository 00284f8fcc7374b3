#pragma once

#include "import/CsvEncoding.h"
#include "office/SheetValue.h"

#include <QString>

#include <functional>

// The external-database component (外部数据库): a connection to a data
// source named by a connection text, and static, read-only query results
// over it, each named by a handle. Every failure inside it becomes its
// false or 0 result; it never shows a message of its own.
class ExternalDatabase {
public:
    using Handle = int;

    virtual ~ExternalDatabase() = default;

    // Why the latest odbcConnect failed.
    enum class ConnectFailure {
        Unreachable, // no such source, or nothing that can read it
        UnknownTextEncoding, // a text file in no encoding the reader knows
        Cancelled, // the reading's progress was answered with false, or the
                   // choice of a text encoding with nothing
    };

    // Opens the data source; a connection still open is closed once the new
    // one stands. False, keeping what it had, when it cannot be opened.
    virtual bool odbcConnect(const QString& connectionText) = 0;
    virtual ConnectFailure connectFailure() const { return ConnectFailure::Unreachable; }
    // Told, where the source reads a long file itself, the share of it read
    // now and then (0 to 1); false stops the reading and fails the
    // connection as Cancelled. Null for none.
    virtual void setReadingProgress(std::function<bool(double share)>) {}
    // Asked, where a text file reads about equally well in several
    // encodings, which one to read it in; nothing from it (or no chooser)
    // fails the connection as Cancelled.
    virtual void setTextEncodingChooser(CsvEncodingChooser) {}
    // Runs the query and keeps its result, standing on its first row; 0 when
    // the query fails.
    virtual Handle odbcQuery(const QString& query) = 0;
    // The rows of the result, for a progress; 0 where unknown.
    virtual qsizetype odbcRowCount(Handle) { return 0; }
    virtual void odbcMoveFirst(Handle handle) = 0;
    // True when the result has no current row, also for an unknown handle.
    virtual bool odbcAtEnd(Handle handle) = 0;
    // Column n (from 1) of the current row; empty outside the columns.
    virtual SheetValue odbcReadColumn(Handle handle, int column) = 0;
    virtual void odbcMoveNext(Handle handle) = 0;
    // Closes that result; 0 closes every result.
    virtual void odbcCloseQuery(Handle handle) = 0;
    virtual void odbcDisconnect() = 0;
};

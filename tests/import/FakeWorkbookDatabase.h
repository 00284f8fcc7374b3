#pragma once

#include "import/ExternalDatabase.h"

#include <QList>
#include <QStringList>

// An external database that answers from rows given in memory and records
// every call, for the import logic without an office. Its connection and its
// query can be made to fail.
class FakeWorkbookDatabase : public ExternalDatabase {
public:
    using Row = QList<SheetValue>;

    explicit FakeWorkbookDatabase(QList<Row> rows = {}) : rows_(std::move(rows)) {}

    bool connectFails = false;
    bool queryFails = false;
    // Every call as "name(arguments)", in order.
    QStringList calls;
    QString connectionText;

    bool odbcConnect(const QString& text) override
    {
        calls << QStringLiteral("connect");
        connectionText = text;
        connected_ = !connectFails;
        return connected_;
    }
    Handle odbcQuery(const QString& query) override
    {
        calls << QStringLiteral("query(%1)").arg(query);
        if (!connected_ || queryFails)
            return 0;
        current_ = 0;
        return kHandle;
    }
    void odbcMoveFirst(Handle h) override
    {
        calls << QStringLiteral("moveFirst(%1)").arg(h);
        current_ = 0;
    }
    bool odbcAtEnd(Handle h) override { return h != kHandle || current_ >= rows_.size(); }
    SheetValue odbcReadColumn(Handle h, int column) override
    {
        if (odbcAtEnd(h) || column < 1 || column > rows_[current_].size())
            return SheetValue{};
        return rows_[current_][column - 1];
    }
    void odbcMoveNext(Handle h) override
    {
        if (!odbcAtEnd(h))
            ++current_;
    }
    void odbcCloseQuery(Handle h) override { calls << QStringLiteral("closeQuery(%1)").arg(h); }
    void odbcDisconnect() override
    {
        calls << QStringLiteral("disconnect");
        connected_ = false;
    }

    static constexpr Handle kHandle = 7;

private:
    QList<Row> rows_;
    qsizetype current_ = 0;
    bool connected_ = false;
};

/*
 * Splits a bus address into its entries and each entry into a kind and a map of unescaped values.
 * Parsing is all or nothing: one malformed entry, pair or escape makes parseBusAddress return
 * nullopt, even where earlier entries were good. An address that is empty or holds only semicolons
 * gives an empty list instead, which callers must tell apart from nullopt.
 */
#include "keyring/BusAddress.h"

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// QByteArray::fromPercentEncoding lets a broken escape through as it is;
// libdbus refuses the address, and so does this.
std::optional<QByteArray> unescaped(const QByteArray& value)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out.append(value[i]);
            continue;
        }
        // Both digits must lie inside the value: "%4" has size 2, so 0 + 2 >= 2 refuses it, while
        // "%41" passes.
        if (i + 2 >= value.size())
            return std::nullopt;
        const int high = hexDigit(value[i + 1]);
        const int low = hexDigit(value[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For "%2f" this is 2 * 16 + 15 = 47, a slash.
        out.append(char(high * 16 + low));
        i += 2;
    }
    return out;
}

}

std::optional<QList<BusAddressEntry>> parseBusAddress(const QByteArray& address)
{
    QList<BusAddressEntry> entries;
    for (const QByteArray& text : address.split(';')) {
        if (text.isEmpty())
            continue;
        const qsizetype colon = text.indexOf(':');
        // Refuses a missing colon (-1) as well as an empty kind (0).
        if (colon <= 0)
            return std::nullopt;
        BusAddressEntry entry{text.left(colon), {}};
        const QByteArray pairs = text.mid(colon + 1);
        if (!pairs.isEmpty()) {
            QByteArrayList list = pairs.split(',');
            // As libdbus reads it: one comma may end the entry.
            if (list.size() > 1 && list.last().isEmpty())
                list.removeLast();
            for (const QByteArray& pair : list) {
                const qsizetype equals = pair.indexOf('=');
                // Key and value must both be non-empty: "=x", "path" and "path=" are all refused.
                if (equals <= 0 || equals == pair.size() - 1)
                    return std::nullopt;
                const std::optional<QByteArray> value = unescaped(pair.mid(equals + 1));
                if (!value)
                    return std::nullopt;
                // libdbus takes a key's first value.
                if (!entry.values.contains(pair.left(equals)))
                    entry.values.insert(pair.left(equals), *value);
            }
        }
        entries.append(entry);
    }
    return entries;
}

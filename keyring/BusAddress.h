#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

#include <optional>

// A D-Bus server address as the D-Bus specification writes it: entries
// "kind:key=value,key=value" separated by ';', tried by clients in order;
// each value percent-escaped.
struct BusAddressEntry {
    QByteArray kind;                      // unix, tcp, nonce-tcp, unixexec, …
    QMap<QByteArray, QByteArray> values;  // unescaped; a key given twice has its first value

    QByteArray value(const QByteArray& key) const { return values.value(key); }
    bool has(const QByteArray& key) const { return values.contains(key); }
};

// The entries in their order; nullopt where the list is malformed (libdbus
// then refuses the whole address at once). Empty entries are skipped.
std::optional<QList<BusAddressEntry>> parseBusAddress(const QByteArray& address);

#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QMap>
#include <QString>

// Writes and removes the program's password in the desktop's secret store
// over the Secret Service D-Bus interface, the same way the program reads
// it. Each request is bounded; an unlock prompt gets the user's time. False
// with a reason on failure.
namespace StoredPassword {
bool store(const QDBusConnection& bus, const QMap<QString, QString>& attributes, const QString& label,
           const QByteArray& secret, QString* error);
bool remove(const QDBusConnection& bus, const QMap<QString, QString>& attributes, QString* error);
}

/*
 * Marshals a Secret to and from one D-Bus structure; both operators must keep the same field
 * order, that of the wire signature (oayays).
 */
#include "keyring/SecretServiceProtocol.h"

#include <QDBusArgument>

namespace SecretServiceProtocol {
QDBusArgument& operator<<(QDBusArgument& out, const Secret& s)
{
    out.beginStructure();
    out << s.session << s.parameters << s.value << s.contentType;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, Secret& s)
{
    in.beginStructure();
    in >> s.session >> s.parameters >> s.value >> s.contentType;
    in.endStructure();
    return in;
}
}

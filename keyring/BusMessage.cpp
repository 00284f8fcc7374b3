/*
 * Builds method calls as raw D-Bus bytes and takes received bytes apart again, without a D-Bus
 * library. Outgoing messages are little endian; incoming ones may have either byte order, which
 * their first byte tells. A reader first calls lengthAtStart on its buffer until that many bytes
 * are there, and only then read, which checks no lengths itself. Header fields of incoming
 * messages are skipped, not interpreted.
 */
#include "keyring/BusMessage.h"

namespace {

void appendUint32(QByteArray& bytes, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xff));
}

void setUint32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

quint32 uint32At(const QByteArray& bytes, qsizetype at, bool littleEndian)
{
    quint32 value = 0;
    // The cast to quint8 keeps a byte of 0x80 or more from being sign-extended over the higher
    // bytes.
    for (int i = 0; i < 4; ++i)
        value |= quint32(quint8(bytes[at + (littleEndian ? i : 3 - i)])) << (8 * i);
    return value;
}

void padTo(QByteArray& bytes, int alignment)
{
    while (bytes.size() % alignment)
        bytes.append('\0');
}

void appendString(QByteArray& bytes, const QByteArray& value)
{
    padTo(bytes, 4);
    appendUint32(bytes, quint32(value.size()));
    bytes.append(value);
    bytes.append('\0');
}

// Where the body begins: the fixed 16 bytes plus the fields, rounded up to a multiple of 8. For
// 110 bytes of fields, (16 + 110 + 7) / 8 * 8 = 128.
qsizetype headerLength(quint32 fieldsLength)
{
    return ((16 + qsizetype(fieldsLength) + 7) / 8) * 8;
}

}

QByteArray BusMessage::methodCall(quint32 serial, const QByteArray& destination, const QByteArray& path,
                                  const QByteArray& interface, const QByteArray& member,
                                  const QByteArrayList& arguments)
{
    // Padding here counts from the body's own start. That agrees with the whole message because
    // the header ends on a multiple of 8.
    QByteArray body;
    for (const QByteArray& argument : arguments)
        appendString(body, argument);

    // The explicit size is needed, as the text contains a zero byte.
    QByteArray message("l\x01\x00\x01", 4); // little endian, method call, no flags, version 1
    appendUint32(message, quint32(body.size()));
    appendUint32(message, serial);
    appendUint32(message, 0); // the header fields' length, set below
    const auto field = [&](char code, char type, const QByteArray& value) {
        padTo(message, 8);
        message.append(code);
        // The value is a variant, so its own signature comes first: length 1, the type letter, a
        // zero byte.
        message.append('\x01');
        message.append(type);
        message.append('\0');
        // A signature has a single length byte and no padding, unlike strings and object paths.
        if (type == 'g') {
            message.append(char(value.size()));
            message.append(value);
            message.append('\0');
        } else {
            appendString(message, value);
        }
    };
    field(1, 'o', path);
    field(2, 's', interface);
    field(3, 's', member);
    field(6, 's', destination);
    if (!arguments.isEmpty())
        field(8, 'g', QByteArray(arguments.size(), 's'));
    // Set before the last padding, which the fields' length must not include.
    setUint32(message, 12, quint32(message.size() - 16));
    padTo(message, 8);
    return message + body;
}

QByteArray BusMessage::callToTheBus(quint32 serial, const QByteArray& interface, const QByteArray& member,
                                    const QByteArrayList& arguments)
{
    return methodCall(serial, "org.freedesktop.DBus", "/org/freedesktop/DBus", interface, member, arguments);
}

qsizetype BusMessage::lengthAtStart(const QByteArray& bytes)
{
    if (bytes.size() < 16)
        return 0;
    const char order = bytes[0];
    if ((order != 'l' && order != 'B') || bytes[3] != '\x01')
        return -1;
    const bool little = order == 'l';
    // Added in 64 bits, so that two large 32-bit lengths cannot wrap round to a small sum that
    // passes the limit.
    const quint64 length = quint64(headerLength(uint32At(bytes, 12, little))) + uint32At(bytes, 4, little);
    return length > quint64(kLargestMessage) ? -1 : qsizetype(length);
}

BusMessage::Message BusMessage::read(const QByteArray& bytes)
{
    Message message;
    message.littleEndian = bytes[0] == 'l';
    message.type = Type(bytes[1]);
    const qsizetype bodyAt = headerLength(uint32At(bytes, 12, message.littleEndian));
    message.body = bytes.mid(bodyAt, uint32At(bytes, 4, message.littleEndian));
    return message;
}

std::optional<bool> BusMessage::Message::firstBoolean() const
{
    // A D-Bus boolean takes four bytes. The reply's signature is not looked at, so the caller must
    // know that a boolean comes first.
    if (type != MethodReturn || body.size() < 4)
        return std::nullopt;
    return uint32At(body, 0, littleEndian) != 0;
}

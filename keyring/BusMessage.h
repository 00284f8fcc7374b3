#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <optional>

// The few D-Bus messages the session bus check sends and reads, in the
// wire format of the D-Bus specification.
namespace BusMessage {

enum Type : char { MethodCall = 1, MethodReturn = 2, Error = 3, Signal = 4 };

// A method call with string arguments only, little endian.
QByteArray methodCall(quint32 serial, const QByteArray& destination, const QByteArray& path,
                      const QByteArray& interface, const QByteArray& member, const QByteArrayList& arguments = {});

// A method call to the bus itself.
QByteArray callToTheBus(quint32 serial, const QByteArray& interface, const QByteArray& member,
                        const QByteArrayList& arguments = {});

struct Message {
    Type type = MethodCall;
    bool littleEndian = true;
    QByteArray body;

    // The first argument where the body begins with a boolean (NameHasOwner's answer).
    std::optional<bool> firstBoolean() const;
};

// Messages larger than this are taken for something that is no bus talking.
inline constexpr qsizetype kLargestMessage = 1 << 20;

// How many bytes the message at the start of `bytes` takes, once its fixed
// header is there (16 bytes); 0 while fewer; -1 where it is no D-Bus message
// (or one larger than kLargestMessage).
qsizetype lengthAtStart(const QByteArray& bytes);

// The message at the start of `bytes`, which holds at least lengthAtStart() bytes.
Message read(const QByteArray& bytes);

}

// Prints what the desktop's accessibility bus (AT-SPI, what a screen reader
// reads) knows of the programs on it: one line per object, "role<TAB>name
// <TAB>description", and for every table one line per column,
// "heading<TAB>table<TAB>column<TAB>heading name".

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QTextStream>

namespace {

// An object on the bus, as AT-SPI names one: the owner's bus name and a path.
struct ObjectRef {
    // Service and path are sent in this order as one D-Bus structure; the two stream operators
    // below must keep to it.
    QString service;
    QDBusObjectPath path;
};

// Buffered; what is left is written when the stream is destroyed at exit.
QTextStream out(stdout);

QVariant property(const QDBusConnection& bus, const ObjectRef& ref, const char* interface, const char* name)
{
    // A failed Get gives an invalid QVariant, which callers read as empty text or as 0, so one
    // object that does not answer does not end the walk.
    QDBusInterface props(ref.service, ref.path.path(), QStringLiteral("org.freedesktop.DBus.Properties"), bus);
    const QDBusReply<QDBusVariant> reply =
        props.call(QStringLiteral("Get"), QString::fromLatin1(interface), QString::fromLatin1(name));
    return reply.isValid() ? reply.value().variant() : QVariant();
}

QString nameOf(const QDBusConnection& bus, const ObjectRef& ref)
{
    return property(bus, ref, "org.a11y.atspi.Accessible", "Name").toString();
}

void printHeadings(const QDBusConnection& bus, const ObjectRef& table, const QString& tableName)
{
    QDBusInterface iface(table.service, table.path.path(), QStringLiteral("org.a11y.atspi.Table"), bus);
    const int columns = property(bus, table, "org.a11y.atspi.Table", "NColumns").toInt();
    // A heading that cannot be fetched still gets its line, with an empty name, so the column
    // numbers stay complete. Without a column count no line is printed.
    for (int c = 0; c < columns; ++c) {
        const QDBusReply<ObjectRef> header = iface.call(QStringLiteral("GetColumnHeader"), c);
        out << "heading\t" << tableName << '\t' << c << '\t' << (header.isValid() ? nameOf(bus, header.value()) : QString())
            << '\n';
    }
}

void walk(const QDBusConnection& bus, const ObjectRef& ref, int depth)
{
    // Ends the recursion even if children lead back to an ancestor. The root is depth 0, so
    // objects down to depth 40 are printed.
    if (depth > 40)
        return;
    QDBusInterface accessible(ref.service, ref.path.path(), QStringLiteral("org.a11y.atspi.Accessible"), bus);
    const QDBusReply<QString> role = accessible.call(QStringLiteral("GetRoleName"));
    const QString name = nameOf(bus, ref);
    out << role.value() << '\t' << name << '\t'
        << property(bus, ref, "org.a11y.atspi.Accessible", "Description").toString() << '\n';
    // The headings follow the table's own line and come before its children.
    if (role.value() == QLatin1String("table"))
        printHeadings(bus, ref, name);
    // A failed call yields an empty list, and the object counts as a leaf.
    const QDBusReply<QList<ObjectRef>> children = accessible.call(QStringLiteral("GetChildren"));
    for (const ObjectRef& child : children.value())
        walk(bus, child, depth + 1);
}

} // namespace

// Makes the type known to Qt's meta-type system; the D-Bus marshalling is registered separately in
// main.
Q_DECLARE_METATYPE(ObjectRef)

QDBusArgument& operator<<(QDBusArgument& argument, const ObjectRef& ref)
{
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectRef& ref)
{
    // Must read the members in the order the operator above writes them.
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Needed before the first reply that carries them: GetColumnHeader answers with one reference,
    // GetChildren with a list.
    qDBusRegisterMetaType<ObjectRef>();
    qDBusRegisterMetaType<QList<ObjectRef>>();
    // The accessibility bus is separate from the session bus, which only hands out its address.
    QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                            QStringLiteral("org.a11y.Bus"), QDBusConnection::sessionBus());
    const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
    if (!address.isValid()) {
        QTextStream(stderr) << "no accessibility bus: " << address.error().message() << '\n';
        return 2;
    }
    const QDBusConnection bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("a11y"));
    // The registry's root has the running accessible programs as its children, so one walk from
    // there covers them.
    walk(bus, {QStringLiteral("org.a11y.atspi.Registry"), QDBusObjectPath("/org/a11y/atspi/accessible/root")}, 0);
    return 0;
}

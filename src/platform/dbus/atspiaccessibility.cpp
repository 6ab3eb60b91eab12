/*
 * Turns each question about another app's interface into one blocking D-Bus call and checks the
 * reply's shape before reading it. The queries pass through call(), which gets its connection from
 * bus(); that opens a private, named connection on first use and replaces it once it has dropped.
 * An Element is just a connection name and an object path, so application() supplies the starting
 * point and children() the way down from there. Failures come back as an empty optional, or false
 * for a press, and nothing is retried within a query. The reachability check stands apart, using a
 * connection of its own and a far longer wait.
 */
#include "platform/dbus/atspiaccessibility.h"

#include "platform/logging.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace platform {

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString actionInterface = QStringLiteral("org.a11y.atspi.Action");
const QString registry = QStringLiteral("org.a11y.atspi.Registry");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// AT-SPI role numbers (AtspiRole) of the roles we tell apart.
enum AtspiRole : quint32 {
    // These values travel over the bus and are matched against the replies of other apps, so they
    // must stay as the protocol has them.
    roleCheckMenuItem = 8,
    roleDialog = 16,
    roleFrame = 23,
    roleMenu = 33,
    roleMenuBar = 34,
    roleMenuItem = 35,
    rolePopupMenu = 41,
    roleRadioMenuItem = 45,
    roleSeparator = 50,
    roleTearoffMenuItem = 59,
    roleWindow = 69,
    roleApplication = 75,
};

// A list of (connection, object path) pairs, the a(so) that AT-SPI uses for references.
std::optional<QList<Accessibility::Element>> references(const QVariant &value)
{
    // Qt leaves compound D-Bus types it has no registered type for packed in a QDBusArgument; a
    // different type means the reply is not a list of references.
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    // The const matters: it selects the QDBusArgument overloads that read, where a non-const
    // object would pick those that write.
    const QDBusArgument argument = value.value<QDBusArgument>();
    // Checked before extraction, as the reads below fit this layout alone. An empty array has the
    // same signature and yields an empty list, which callers can tell from the nullopt of a
    // malformed reply.
    if (argument.currentSignature() != QLatin1String("a(so)"))
        return std::nullopt;
    QList<Accessibility::Element> list;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        // A pair such as (":1.42", "/org/a11y/atspi/accessible/root") becomes an Element with that
        // service and path.
        list.push_back({service, path.path()});
    }
    argument.endArray();
    return list;
}

} // namespace

AtSpiAccessibility::AtSpiAccessibility(int timeLimitMs)
    : m_timeLimitMs(timeLimitMs), m_connectionName(QStringLiteral("ondrel-a11y-%1").arg(quintptr(this)))
{
}

AtSpiAccessibility::~AtSpiAccessibility()
{
    // Qt keeps a named connection in a process-wide table until it is told to drop it, so
    // destroying the handles would not be enough.
    if (m_connected)
        QDBusConnection::disconnectFromBus(m_connectionName);
}

std::optional<QDBusConnection> AtSpiAccessibility::bus()
{
    if (m_connected) {
        QDBusConnection connection(m_connectionName);
        if (connection.isConnected())
            return connection;
        // The dead connection has to leave Qt's table first: connectToBus() with a name still in
        // use would hand back the old one.
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_connected = false;
    }
    const QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return std::nullopt;
    // The bus launcher may be started on demand by this very call: allow it a second (the recorder has
    // waited for it to come up before it looks anything up).
    QString why;
    const std::optional<QString> found = busAddress(session, 1000, why);
    if (!found) {
        // The failure is not remembered, so the next query tries again and may spend up to another
        // second here.
        qCInfo(lcPlatform) << "accessibility bus unavailable:" << why;
        return std::nullopt;
    }
    const QString address = *found;
    QDBusConnection connection = QDBusConnection::connectToBus(address, m_connectionName);
    if (!connection.isConnected()) {
        qCInfo(lcPlatform) << "accessibility bus: cannot connect to" << address;
        // Gives the name up, so that the next attempt opens a new connection instead of finding
        // this failed one.
        QDBusConnection::disconnectFromBus(m_connectionName);
        return std::nullopt;
    }
    m_connected = true;
    return connection;
}

std::optional<QDBusMessage> AtSpiAccessibility::call(const QString &service, const QString &path,
                                                     const QString &interface, const QString &method,
                                                     const QVariantList &arguments)
{
    std::optional<QDBusConnection> connection = bus();
    if (!connection)
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // Block waits without running an event loop, so the calling thread handles no events
    // meanwhile. The limit covers this call alone; when bus() has to connect first, that time
    // comes on top.
    const QDBusMessage reply = connection->call(message, QDBus::Block, m_timeLimitMs);
    // An error from the app and a timeout both arrive as a message of another type, so this one
    // test covers them.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCDebug(lcPlatform) << "accessibility:" << method << "on" << service << path << "failed:" << reply.errorMessage();
        return std::nullopt;
    }
    return reply;
}

std::optional<Accessibility::Element> AtSpiAccessibility::application(qint32 pid)
{
    // The children of the registry's root object are the apps themselves, each named by its
    // connection on the accessibility bus.
    const std::optional<QDBusMessage> apps = call(registry, rootPath, accessibleInterface, QStringLiteral("GetChildren"));
    const std::optional<QList<Element>> list = apps && !apps->arguments().isEmpty()
                                                   ? references(apps->arguments().constFirst())
                                                   : std::nullopt;
    if (!list)
        return std::nullopt;
    for (const Element &app : *list) {
        // The process id behind a name is asked for once and then remembered: with five unknown
        // apps a search takes up to six calls, and later searches among them take one.
        auto known = m_pids.constFind(app.service);
        if (known == m_pids.cend()) {
            // Asked over the accessibility bus, because these connection names mean nothing on the
            // session bus.
            const std::optional<QDBusMessage> owner =
                call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"),
                     {app.service});
            if (!owner || owner->arguments().isEmpty())
                continue;
            known = m_pids.insert(app.service, qint32(owner->arguments().constFirst().toUInt()));
        }
        // The first match is returned; further connections of the same process are not looked at.
        if (*known == pid)
            return app;
    }
    return std::nullopt;
}

std::optional<QList<Accessibility::Element>> AtSpiAccessibility::children(const Element &element)
{
    const std::optional<QDBusMessage> reply =
        call(element.service, element.path, accessibleInterface, QStringLiteral("GetChildren"));
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    // An empty list means the element has no children, while nullopt means that the question could
    // not be answered.
    return references(reply->arguments().constFirst());
}

std::optional<QString> AtSpiAccessibility::name(const Element &element)
{
    const std::optional<QDBusMessage> reply =
        call(element.service, element.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
             {accessibleInterface, QStringLiteral("Name")});
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    // Properties.Get wraps its answer in a D-Bus variant, so the text is one level down. A reply
    // of another kind unwraps to an invalid QVariant, which the type check then rejects.
    const QVariant value = reply->arguments().constFirst().value<QDBusVariant>().variant();
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// Folds several AT-SPI roles into one: 8, 35, 45 and 59 all become MenuItem, and a number not
// listed, such as 100, becomes Other. The folding loses detail, so 16 and 69 can no longer be told
// apart afterwards; roleNumber() keeps the raw value.
Accessibility::Role AtSpiAccessibility::roleOf(quint32 atspiRole)
{
    switch (atspiRole) {
    case roleApplication:
        return Role::Application;
    case roleFrame:
    case roleDialog:
    case roleWindow:
        return Role::Window;
    case roleMenuBar:
        return Role::MenuBar;
    case roleMenu:
    case rolePopupMenu:
        return Role::Menu;
    case roleMenuItem:
    case roleCheckMenuItem:
    case roleRadioMenuItem:
    case roleTearoffMenuItem:
        return Role::MenuItem;
    case roleSeparator:
        return Role::Separator;
    default:
        return Role::Other;
    }
}

std::optional<quint32> AtSpiAccessibility::roleNumber(const Element &element)
{
    const std::optional<QDBusMessage> reply = call(element.service, element.path, accessibleInterface, QStringLiteral("GetRole"));
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    // ok separates a genuine role number 0 from a value that does not convert, for which toUInt()
    // returns 0 as well.
    bool ok = false;
    const uint value = reply->arguments().constFirst().toUInt(&ok);
    return ok ? std::optional<quint32>(value) : std::nullopt;
}

std::optional<QString> AtSpiAccessibility::description(const Element &element)
{
    // Fetched and unwrapped in the same way as name(); an element with an empty description gives
    // an empty string, not nullopt.
    const std::optional<QDBusMessage> reply =
        call(element.service, element.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
             {accessibleInterface, QStringLiteral("Description")});
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    const QVariant value = reply->arguments().constFirst().value<QDBusVariant>().variant();
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<geo::Rect> AtSpiAccessibility::extents(const Element &element)
{
    // Coordinate type 0: the screen's.
    const std::optional<QDBusMessage> reply = call(element.service, element.path, QStringLiteral("org.a11y.atspi.Component"),
                                                   QStringLiteral("GetExtents"), {quint32(0)});
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    const QVariant value = reply->arguments().constFirst();
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    // Four 32-bit integers in one structure, in the order x, y, width, height. The values are
    // passed on as the app reports them, with no check for an empty or off-screen rectangle.
    if (argument.currentSignature() != QLatin1String("(iiii)"))
        return std::nullopt;
    qint32 x = 0, y = 0, width = 0, height = 0;
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    return geo::Rect(x, y, width, height);
}

std::optional<QString> AtSpiAccessibility::busAddress(const QDBusConnection &session, int waitMs, QString &why)
{
    // Sent to the launcher's name, the call makes the session bus start it when it does not run; the reply
    // comes once it is up and has its bus, or as the session bus's own error when it cannot be started.
    QDBusConnection connection = session;
    const QDBusMessage reply = connection.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, waitMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        why = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
        return std::nullopt;
    }
    // value(0) yields an invalid QVariant when the reply has no arguments; that turns into an
    // empty string and is caught by the next check.
    const QString address = reply.arguments().value(0).toString();
    if (address.isEmpty()) {
        why = QStringLiteral("its launcher gave no address");
        return std::nullopt;
    }
    return address;
}

bool AtSpiAccessibility::isBusReachable(const QDBusConnection &session)
{
    if (!session.isConnected()) {
        qCWarning(lcPlatform) << "accessibility bus unavailable: no session bus";
        return false;
    }
    QString why;
    // Allows the launcher 30 s where bus() allows 1 s, so this check suits a moment when a long
    // wait on the calling thread is acceptable.
    const std::optional<QString> address = busAddress(session, busStartLimitMs, why);
    if (!address) {
        qCWarning(lcPlatform) << "accessibility bus unavailable:" << why;
        return false;
    }
    // The launcher names the bus; whether the bus itself answers is the bus's word.
    const QString name = QStringLiteral("ondrel-a11y-probe");
    bool connected = false;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(*address, name);
        connected = bus.isConnected();
        if (!connected)
            qCWarning(lcPlatform) << "accessibility bus unavailable: cannot connect to" << *address << bus.lastError().message();
    }
    QDBusConnection::disconnectFromBus(name);
    return connected;
}

std::optional<Accessibility::Role> AtSpiAccessibility::role(const Element &element)
{
    const std::optional<QDBusMessage> reply = call(element.service, element.path, accessibleInterface, QStringLiteral("GetRole"));
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const uint value = reply->arguments().constFirst().toUInt(&ok);
    if (!ok)
        return std::nullopt;
    // Makes the same request as roleNumber() and then folds the number, so a role that is merely
    // unknown gives Other, and nullopt is left for a failed call.
    return roleOf(value);
}

std::optional<QString> AtSpiAccessibility::keyBinding(const Element &element)
{
    const std::optional<QDBusMessage> reply =
        call(element.service, element.path, actionInterface, QStringLiteral("GetKeyBinding"), {0});
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    return reply->arguments().constFirst().toString();
}

bool AtSpiAccessibility::press(const Element &element)
{
    const std::optional<QDBusMessage> reply = call(element.service, element.path, actionInterface, QStringLiteral("DoAction"), {0});
    // True needs an answer in time and the app's own confirmation. After a timeout the result is
    // false although the request was sent, so the app may still carry it out.
    return reply && !reply->arguments().isEmpty() && reply->arguments().constFirst().toBool();
}

} // namespace platform

#include "platform/dbus/dbusprocessbus.h"

#include "platform/dbus/busobjects.h"
#include "platform/logging.h"

#include "bridgeadaptor.h"
#include "ringadaptor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusArgument>

namespace platform {

namespace {

// Nesting deeper than any payload of ours is read no further.
constexpr int deepestPayload = 8;

// A payload value as the bridge's readers expect it: variants unwrapped, arrays as lists, dictionaries with
// text keys as maps. The value comes from another process and may have any signature, so containers are
// walked element by element through asVariant(), which reads whatever is there; nothing is read as a type
// it is not. What cannot be a payload value (structures, dictionaries with other keys, deeper nesting)
// reads as invalid and counts as absent.
QVariant plain(const QVariant &value, int depth = 0)
{
    if (depth > deepestPayload)
        return {};
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant(), depth + 1);
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return value;
    const QDBusArgument argument = value.value<QDBusArgument>();
    switch (argument.currentType()) {
    case QDBusArgument::ArrayType: {
        QVariantList list;
        argument.beginArray();
        while (!argument.atEnd())
            list << plain(argument.asVariant(), depth + 1);
        argument.endArray();
        return list;
    }
    case QDBusArgument::MapType: {
        const QString signature = argument.currentSignature();
        // "a{s…}": only text keys name payload entries.
        if (!signature.startsWith(QLatin1String("a{s")))
            return {};
        QVariantMap map;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            const QVariant key = argument.asVariant();
            const QVariant entry = plain(argument.asVariant(), depth + 1);
            argument.endMapEntry();
            if (key.userType() == QMetaType::QString && entry.isValid())
                map.insert(key.toString(), entry);
        }
        argument.endMap();
        return map;
    }
    default:
        return {};
    }
}

// The payload of a bridge signal: its one argument must be a dictionary of text to variants ("a{sv}");
// any other signature gives an empty payload, never a read of the wrong type.
QVariantMap payloadOf(const QDBusMessage &message)
{
    if (message.signature() != QLatin1String("a{sv}") || message.arguments().size() != 1)
        return {};
    const QVariant value = plain(message.arguments().constFirst());
    return value.userType() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

} // namespace

DBusProcessBus::DBusProcessBus(QDBusConnection connection) : m_bus(std::move(connection))
{
    m_signals = new dbus::BridgeSignals(this);
    new BridgeAdaptor(m_signals); // owned by m_signals; relays its signals onto the bus
}

DBusProcessBus::~DBusProcessBus() = default;

bool DBusProcessBus::post(const QString &message, const QVariantMap &payload)
{
    if (!m_bus.isConnected()) {
        qCWarning(lcPlatform) << "bridge: no session bus for" << message;
        return false;
    }
    if (!m_exported) {
        m_exported = m_bus.registerObject(QString::fromLatin1(bridgePath), m_signals, QDBusConnection::ExportAdaptors);
        if (!m_exported) {
            qCWarning(lcPlatform) << "bridge: cannot export its object:" << m_bus.lastError().message();
            return false;
        }
    }
    // Emitting the object's signal of that name is what the adaptor sends; an undeclared name has none.
    const QByteArray member = message.toLatin1();
    const int index = m_signals->metaObject()->indexOfSignal(member + "(QVariantMap)");
    if (index < 0) {
        qCWarning(lcPlatform) << "bridge: no message named" << message;
        return false;
    }
    return m_signals->metaObject()->method(index).invoke(m_signals, Qt::DirectConnection, Q_ARG(QVariantMap, payload));
}

bool DBusProcessBus::listen(const QString &message, Handler handler)
{
    if (!m_bus.isConnected()) {
        qCWarning(lcPlatform) << "bridge: no session bus to listen for" << message;
        return false;
    }
    trackOwners();
    const bool first = !m_handlers.contains(message);
    m_handlers[message].append(std::move(handler));
    if (first && !m_bus.connect(QString(), QString::fromLatin1(bridgePath), QString::fromLatin1(bridgeInterface),
                                message, this, SLOT(received(QDBusMessage)))) {
        qCWarning(lcPlatform) << "bridge: cannot listen for" << message << m_bus.lastError().message();
        return false;
    }
    return true;
}

void DBusProcessBus::received(const QDBusMessage &message)
{
    if (!fromOurProcess(message.service())) {
        qCWarning(lcPlatform) << "bridge: ignored" << message.member() << "from" << message.service()
                              << "which is none of ours";
        return;
    }
    const QVariantMap payload = payloadOf(message);
    const QList<Handler> handlers = m_handlers.value(message.member());
    for (const Handler &handler : handlers)
        handler(payload);
}

void DBusProcessBus::trackOwners()
{
    if (m_ownersWatcher)
        return;
    // Subscribed first, then asked once: an owner change after the question still arrives as a signal.
    m_ownersWatcher = new QDBusServiceWatcher(this);
    m_ownersWatcher->setConnection(m_bus);
    m_ownersWatcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    m_ownersWatcher->setWatchedServices({QString::fromLatin1(ringName), QString::fromLatin1(windowsName)});
    connect(m_ownersWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &name, const QString &, const QString &newOwner) { m_owners.insert(name, newOwner); });
    QDBusConnectionInterface *names = m_bus.interface();
    for (const char *name : {ringName, windowsName}) {
        const QString wellKnown = QString::fromLatin1(name);
        const QDBusReply<QString> owner = names ? names->serviceOwner(wellKnown) : QDBusReply<QString>();
        if (!m_owners.contains(wellKnown))
            m_owners.insert(wellKnown, owner.isValid() ? owner.value() : QString());
    }
}

bool DBusProcessBus::fromOurProcess(const QString &sender) const
{
    // The owners are kept from the bus's owner-change signals, so a flood of foreign signals costs no call.
    if (sender.isEmpty())
        return false;
    for (auto it = m_owners.cbegin(); it != m_owners.cend(); ++it)
        if (it.value() == sender)
            return true;
    return false;
}

bool DBusProcessBus::claim(const QString &name)
{
    QDBusConnectionInterface *names = m_bus.interface();
    if (!m_bus.isConnected() || !names) {
        qCWarning(lcPlatform) << "no session bus to own" << name;
        return false;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = names->registerService(
        name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        qCWarning(lcPlatform) << "cannot own" << name << reply.error().message();
        return false;
    }
    return reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

void DBusProcessBus::release(const QString &name)
{
    if (QDBusConnectionInterface *names = m_bus.interface())
        names->unregisterService(name);
}

std::optional<bool> DBusProcessBus::hasOwner(const QString &name)
{
    QDBusConnectionInterface *names = m_bus.interface();
    if (!names)
        return std::nullopt;
    const QDBusReply<bool> reply = names->isServiceRegistered(name);
    if (!reply.isValid()) {
        qCWarning(lcPlatform) << "cannot ask about" << name << reply.error().message();
        return std::nullopt;
    }
    return reply.value();
}

std::optional<qint64> DBusProcessBus::ownerPid(const QString &name)
{
    QDBusConnectionInterface *names = m_bus.interface();
    if (!names)
        return std::nullopt;
    const QDBusReply<uint> reply = names->servicePid(name);
    if (!reply.isValid())
        return std::nullopt;
    return qint64(reply.value());
}

void DBusProcessBus::watch(const QString &name, std::function<void(bool owned)> changed)
{
    auto *watcher = new QDBusServiceWatcher(name, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [changed](const QString &, const QString &, const QString &newOwner) { changed(!newOwner.isEmpty()); });
}

bool DBusProcessBus::serveRequests(const QString &, std::function<void(const QStringList &arguments)> handler)
{
    // The object is served on this connection, so it answers under whichever of our names it owns.
    auto *requests = new dbus::RingRequests(std::move(handler), this);
    new RingAdaptor(requests);
    if (!m_bus.registerObject(QString::fromLatin1(ringPath), requests, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcPlatform) << "cannot serve the ring's requests:" << m_bus.lastError().message();
        return false;
    }
    return true;
}

bool DBusProcessBus::forward(const QString &name, const QStringList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(name, QString::fromLatin1(ringPath),
                                                       QString::fromLatin1(ringInterface), QStringLiteral("Open"));
    call << arguments;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(lcPlatform) << name << "did not take the request:" << reply.errorMessage();
        return false;
    }
    return true;
}

} // namespace platform

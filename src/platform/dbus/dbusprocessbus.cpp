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

// A payload value as the bridge's readers expect it: nested D-Bus containers become Qt lists and maps.
QVariant plain(const QVariant &value)
{
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return value;
    const QDBusArgument argument = value.value<QDBusArgument>();
    switch (argument.currentType()) {
    case QDBusArgument::ArrayType:
        if (argument.currentSignature() == QLatin1String("as"))
            return qdbus_cast<QStringList>(argument);
        return qdbus_cast<QVariantList>(argument);
    case QDBusArgument::MapType: {
        QVariantMap map = qdbus_cast<QVariantMap>(argument);
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = plain(it.value());
        return map;
    }
    default:
        return QVariant();
    }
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
    QVariantMap payload;
    if (!message.arguments().isEmpty()) {
        const QVariant first = plain(message.arguments().constFirst());
        if (first.userType() == QMetaType::QVariantMap)
            payload = first.toMap();
    }
    const QList<Handler> handlers = m_handlers.value(message.member());
    for (const Handler &handler : handlers)
        handler(payload);
}

bool DBusProcessBus::fromOurProcess(const QString &sender)
{
    QDBusConnectionInterface *names = m_bus.interface();
    if (!names || sender.isEmpty())
        return false;
    for (const char *name : {ringName, windowsName}) {
        const QDBusReply<QString> owner = names->serviceOwner(QString::fromLatin1(name));
        if (owner.isValid() && owner.value() == sender)
            return true;
    }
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

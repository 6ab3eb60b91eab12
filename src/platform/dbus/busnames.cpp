#include "platform/dbus/busnames.h"

#include "platform/logging.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QRegularExpression>

namespace platform::busnames {

namespace {

// D-Bus well-known names: two or more dot-separated elements of letters, digits, "_" and "-", none starting
// with a digit, 255 characters at most.
bool isValid(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_-][A-Za-z0-9_-]*(\\.[A-Za-z_-][A-Za-z0-9_-]*)+$"));
    return name.size() <= 255 && pattern.match(name).hasMatch();
}

} // namespace

std::optional<bool> hasOwner(const QString &name)
{
    if (!isValid(name))
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return std::nullopt;
    const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(name);
    if (!reply.isValid()) {
        qCWarning(lcPlatform) << "bus names: cannot ask about" << name << reply.error().message();
        return std::nullopt;
    }
    return reply.value();
}

} // namespace platform::busnames

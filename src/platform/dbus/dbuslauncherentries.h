#pragma once

#include "platform/launcherentries.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QMutex>
#include <QObject>
#include <QVariantMap>

#include <optional>

namespace platform {

// The launcher-entry counts that apps send on the session bus: the signal Update(s uri, a{sv} properties)
// of the interface "com.canonical.Unity.LauncherEntry", from any object path, with the app's entry as
// "application://<desktop-file ID>" and the properties "count" (a whole number) and "count-visible" (a
// Boolean); other properties are ignored. Each signal updates only the properties it carries. As docks do,
// anyone on the session bus may announce a count for any entry; an entry's state goes when the connection
// that last announced it leaves the bus, so a crashed app leaves no count behind.
class DBusLauncherEntries final : public QObject, public LauncherEntries {
    Q_OBJECT
public:
    explicit DBusLauncherEntries(QDBusConnection bus = QDBusConnection::sessionBus());

    // Whether the listener is connected to a bus.
    bool isListening() const { return m_listening; }
    QHash<QString, Badge> badges() const override;

    // The desktop-file ID without ".desktop" that an entry URI names; none for anything else.
    static std::optional<QString> desktopId(const QString &uri);
    // The state after an update with these properties; values of the wrong type are ignored.
    static Badge merged(Badge badge, const QVariantMap &properties);

private Q_SLOTS:
    void update(const QString &uri, const QVariantMap &properties, const QDBusMessage &message);
    void senderLeft(const QString &service);

private:
    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    bool m_listening = false;
    mutable QMutex m_mutex;
    QHash<QString, Badge> m_badges;
    QHash<QString, QString> m_senders; // desktop-file ID → the connection that announced it last
};

} // namespace platform

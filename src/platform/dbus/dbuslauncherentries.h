#pragma once

#include "platform/launcherentries.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QMutex>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace platform {

// The launcher-entry counts that apps send on the session bus: the signal Update(s uri, a{sv} properties)
// of the interface "com.canonical.Unity.LauncherEntry", from any object path, with the app's entry as
// "application://<desktop-file ID>" and the properties "count" (a whole number) and "count-visible" (a
// Boolean); other properties are ignored. Each signal updates only the properties it carries.
//
// Anyone on the session bus can send these, so what is kept is bounded by what is installed: only IDs of
// installed desktop entries count, and the connection that first announced an entry owns it: another
// sender can neither change nor remove that badge. The entry goes when its owner leaves the bus, so a
// crashed app leaves no count behind, and the next app to announce it owns it then.
class DBusLauncherEntries final : public QObject, public LauncherEntries {
    Q_OBJECT
public:
    // Whether a desktop-file ID names an installed entry; the standard one asks the installed Workspace
    // (and, without one, knows of none).
    using InstalledTest = std::function<bool(const QString &desktopId)>;

    explicit DBusLauncherEntries(QDBusConnection bus = QDBusConnection::sessionBus(), InstalledTest isInstalled = {});

    // Whether the listener is connected to a bus.
    bool isListening() const { return m_listening; }
    QHash<QString, Badge> badges() const override;

    // The desktop-file ID without ".desktop" that an entry URI names; none for anything else, and for a name
    // longer than a file name can be (255 bytes).
    static std::optional<QString> desktopId(const QString &uri);
    // The state after an update with these properties; values of the wrong type are ignored.
    static Badge merged(Badge badge, const QVariantMap &properties);

private slots:
    void update(const QString &uri, const QVariantMap &properties, const QDBusMessage &message);
    void senderLeft(const QString &service);

private:
    QDBusConnection m_bus;
    InstalledTest m_isInstalled;
    QDBusServiceWatcher m_watcher;
    bool m_listening = false;
    mutable QMutex m_mutex;
    QHash<QString, Badge> m_badges;
    QHash<QString, QString> m_senders; // desktop-file ID → the connection that owns its badge
};

} // namespace platform

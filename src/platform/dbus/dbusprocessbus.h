#pragma once

#include "platform/processbus.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>

class QDBusServiceWatcher;

class QDBusMessage;

namespace platform::dbus {
class BridgeSignals;
}

namespace platform {

// ProcessBus on a D-Bus connection (the session bus in the program; a private connection in tests). The
// bridge is the interface "app.ondrel.Ondrel.bridge" at one object path; its signals are described once in
// app.ondrel.Ondrel.bridge.xml, from which Qt generates the adaptor that sends them.
class DBusProcessBus final : public QObject, public ProcessBus {
    Q_OBJECT
public:
    static constexpr const char *bridgeInterface = "app.ondrel.Ondrel.bridge";
    static constexpr const char *bridgePath = "/app/ondrel/Ondrel/bridge";
    static constexpr const char *ringInterface = "app.ondrel.Ondrel.ring";
    static constexpr const char *ringPath = "/app/ondrel/Ondrel";

    explicit DBusProcessBus(QDBusConnection connection = QDBusConnection::sessionBus());
    ~DBusProcessBus() override;

    bool post(const QString &message, const QVariantMap &payload) override;
    bool listen(const QString &message, Handler handler) override;
    bool claim(const QString &name) override;
    void release(const QString &name) override;
    std::optional<bool> hasOwner(const QString &name) override;
    std::optional<qint64> ownerPid(const QString &name) override;
    void watch(const QString &name, std::function<void(bool owned)> changed) override;
    bool serveRequests(const QString &name, std::function<void(const QStringList &arguments)> handler) override;
    bool forward(const QString &name, const QStringList &arguments) override;

private slots:
    void received(const QDBusMessage &message);

private:
    // Keeps m_owners current: the unique names that own our two well-known names now.
    void trackOwners();
    bool fromOurProcess(const QString &sender) const;

    QDBusConnection m_bus;
    dbus::BridgeSignals *m_signals = nullptr;
    bool m_exported = false;
    QHash<QString, QList<Handler>> m_handlers;
    QDBusServiceWatcher *m_ownersWatcher = nullptr;
    QHash<QString, QString> m_owners; // well-known name → its owner's unique name, empty when none
};

} // namespace platform

#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// The objects behind the generated D-Bus adaptors of app.ondrel.Ondrel.bridge.xml and app.ondrel.Ondrel.ring.xml:
// a signal here goes out on the bus as the bridge signal of the same name; a call of Open on the bus reaches
// the handler.
namespace platform::dbus {

class BridgeSignals final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void settingsChanged(const QVariantMap &payload);
    void recordingShortcut(const QVariantMap &payload);
    void shortcutRejected(const QVariantMap &payload);
    void ringOpened(const QVariantMap &payload);
    void ringPicked(const QVariantMap &payload);
    void showSettings(const QVariantMap &payload);
    void showWelcome(const QVariantMap &payload);
    void showAbout(const QVariantMap &payload);
    void restart(const QVariantMap &payload);
};

class RingRequests final : public QObject {
    Q_OBJECT
public:
    explicit RingRequests(std::function<void(const QStringList &)> handler, QObject *parent = nullptr)
        : QObject(parent), m_handler(std::move(handler))
    {
    }

public slots:
    void Open(const QStringList &arguments) { m_handler(arguments); }

private:
    std::function<void(const QStringList &)> m_handler;
};

} // namespace platform::dbus

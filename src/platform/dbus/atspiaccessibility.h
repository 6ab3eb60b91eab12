#pragma once

#include "platform/accessibility.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>

namespace platform {

// Other apps' interfaces through AT-SPI, the accessibility bus of Linux desktops, spoken over plain
// D-Bus: the session bus's "org.a11y.Bus" gives the accessibility bus's address; its registry lists the
// apps that expose themselves; each element is an object of its app's connection. Every call waits at most
// the time limit (0.2 s), on the calling thread.
//
// GTK apps expose their interface whenever the bus runs; Qt apps only while assistive technologies are
// enabled (the bus's "IsEnabled" status) or when started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
class AtSpiAccessibility final : public Accessibility {
public:
    explicit AtSpiAccessibility(int timeLimitMs = 200);
    ~AtSpiAccessibility() override;

    std::optional<Element> application(qint32 pid) override;
    std::optional<QList<Element>> children(const Element &element) override;
    std::optional<QString> name(const Element &element) override;
    std::optional<Role> role(const Element &element) override;
    std::optional<QString> keyBinding(const Element &element) override;
    bool press(const Element &element) override;
    std::optional<quint32> roleNumber(const Element &element) override;
    std::optional<QString> description(const Element &element) override;
    std::optional<geo::Rect> extents(const Element &element) override;
    // How long the accessibility bus may take to come up: the session bus starts its launcher on demand,
    // and on a busy desktop the launcher and the bus it runs take seconds to answer.
    static constexpr int busStartLimitMs = 30000;
    // Whether the accessibility bus can be reached over `session`: its launcher (started by the session bus
    // when it does not run) gives the bus's address, and the bus takes a connection. Waits for their answers,
    // at most busStartLimitMs in all; the reason of a refusal is logged.
    static bool isBusReachable(const QDBusConnection &session = QDBusConnection::sessionBus());

    // The role of an AT-SPI role number.
    static Role roleOf(quint32 atspiRole);

private:
    // The accessibility bus, connected on first use; none when it cannot be reached.
    std::optional<QDBusConnection> bus();
    // The bus's address as its launcher gives it over `session` (which starts the launcher when it does not
    // run), waiting at most `waitMs`; none when there is no answer, with the reason in `why`.
    static std::optional<QString> busAddress(const QDBusConnection &session, int waitMs, QString &why);
    // A call that waits at most the time limit; none when it fails or runs out of time.
    std::optional<QDBusMessage> call(const QString &service, const QString &path, const QString &interface,
                                     const QString &method, const QVariantList &arguments = {});

    int m_timeLimitMs;
    QString m_connectionName;
    bool m_connected = false;
    QHash<QString, qint32> m_pids; // unique connection name → its process (names are never reused)
};

} // namespace platform

/*
 * Turns launcher-entry signals from the session bus into a table of badges keyed by desktop-file
 * ID. A signal passes checks on its URI, on installation and on its sender before merged() folds
 * its properties into the stored badge. m_badges and m_senders gain and lose their keys together
 * under m_mutex, and the service watcher clears a sender's entries when it leaves the bus.
 */
#include "platform/dbus/dbuslauncherentries.h"

#include "platform/logging.h"
#include "platform/registry.h"
#include "platform/workspace.h"

#include <QMutexLocker>

#include <algorithm>
#include <limits>

namespace platform {

namespace {
const QString interfaceName = QStringLiteral("com.canonical.Unity.LauncherEntry");
const QString scheme = QStringLiteral("application://");
const QString suffix = QStringLiteral(".desktop");
// The longest file name most file systems take, in bytes.
constexpr qsizetype longestFileName = 255;

bool installedInWorkspace(const QString &desktopId)
{
    const auto *workspace = serviceIfInstalled<Workspace>();
    return workspace && workspace->pathForApplication(desktopId).has_value();
}
} // namespace

// An empty isInstalled is replaced by installedInWorkspace, so update() can call m_isInstalled
// without testing it first.
DBusLauncherEntries::DBusLauncherEntries(QDBusConnection bus, InstalledTest isInstalled)
    : m_bus(std::move(bus)), m_isInstalled(isInstalled ? std::move(isInstalled) : InstalledTest(installedInWorkspace))
{
    if (!m_bus.isConnected()) {
        qCWarning(lcPlatform) << "launcher entries: no session bus";
        return;
    }
    // Empty service and path: from any sender and any object.
    m_listening = m_bus.connect(QString(), QString(), interfaceName, QStringLiteral("Update"), this,
                                SLOT(update(QString, QVariantMap, QDBusMessage)));
    if (!m_listening)
        qCWarning(lcPlatform) << "launcher entries: cannot listen:" << m_bus.lastError().message();
    m_watcher.setConnection(m_bus);
    m_watcher.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &DBusLauncherEntries::senderLeft);
}

QHash<QString, LauncherEntries::Badge> DBusLauncherEntries::badges() const
{
    QMutexLocker lock(&m_mutex);
    return m_badges;
}

std::optional<QString> DBusLauncherEntries::desktopId(const QString &uri)
{
    // UTF-8 takes at most three bytes for a UTF-16 unit: a longer text is too long without encoding it.
    if (!uri.startsWith(scheme) || !uri.endsWith(suffix) || uri.size() - scheme.size() > longestFileName)
        return std::nullopt;
    // The limit is in bytes and includes ".desktop": a name with 100 euro signs passes the test
    // above but takes over 300 bytes here.
    if ((QStringView(uri).mid(scheme.size())).toUtf8().size() > longestFileName)
        return std::nullopt;
    const QString id = uri.mid(scheme.size(), uri.size() - scheme.size() - suffix.size());
    // A desktop-file ID is a file name: no folders, no control characters.
    if (id.isEmpty() || id.contains(u'/'))
        return std::nullopt;
    for (QChar c : id)
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    return id;
}

// Works on its own copy of the badge. With count 3 and visible, an update that carries only count
// 5 gives count 5, still visible.
LauncherEntries::Badge DBusLauncherEntries::merged(Badge badge, const QVariantMap &properties)
{
    const auto count = properties.constFind(QStringLiteral("count"));
    if (count != properties.cend()) {
        switch (count->metaType().id()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
            badge.count = count->toLongLong();
            break;
        case QMetaType::ULongLong:
            // An unsigned value above the qint64 maximum is capped there; a plain cast would make
            // it negative.
            badge.count = qint64(std::min<quint64>(count->toULongLong(), quint64(std::numeric_limits<qint64>::max())));
            break;
        default:
            break;
        }
    }
    const auto visible = properties.constFind(QStringLiteral("count-visible"));
    if (visible != properties.cend() && visible->metaType().id() == QMetaType::Bool)
        badge.countVisible = visible->toBool();
    return badge;
}

void DBusLauncherEntries::update(const QString &uri, const QVariantMap &properties, const QDBusMessage &message)
{
    const std::optional<QString> id = desktopId(uri);
    if (!id) {
        qCDebug(lcPlatform) << "launcher entries: ignored entry" << uri;
        return;
    }
    if (!m_isInstalled(*id)) {
        qCDebug(lcPlatform) << "launcher entries: ignored" << *id << "which is not installed";
        return;
    }
    // The bus itself fills in this unique connection name, so it can serve as the owner's identity
    // below.
    const QString sender = message.service();
    if (sender.isEmpty())
        return;
    {
        QMutexLocker lock(&m_mutex);
        const auto owner = m_senders.constFind(*id);
        if (owner != m_senders.cend() && *owner != sender) {
            qCInfo(lcPlatform) << "launcher entries: ignored" << sender << "updating the badge of" << *id << "which"
                               << *owner << "announced";
            return;
        }
        // A first announcement starts from a default badge and makes its sender the owner; later
        // ones build on what is stored.
        m_badges[*id] = merged(m_badges.value(*id), properties);
        m_senders[*id] = sender;
    }
    // One connection may announce several entries, and a single watch covers them all.
    if (!m_watcher.watchedServices().contains(sender))
        m_watcher.addWatchedService(sender);
}

void DBusLauncherEntries::senderLeft(const QString &service)
{
    // A bus does not give out the same unique name twice, so there is nothing more to watch for.
    m_watcher.removeWatchedService(service);
    QMutexLocker lock(&m_mutex);
    // One sender may own several entries, so the walk goes to the end. erase() already returns the
    // next position; advancing again would skip an entry.
    for (auto it = m_senders.begin(); it != m_senders.end();) {
        if (it.value() == service) {
            m_badges.remove(it.key());
            it = m_senders.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform

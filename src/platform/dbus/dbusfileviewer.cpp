/*
 * Asks the desktop's file manager over D-Bus to show files, and falls back to opening a folder
 * through Workspace when there is no bus or the call fails. Both forms of reveal end in one
 * asynchronous call, so the caller has control back before the outcome is known and failures reach
 * only the log.
 */
#include "platform/dbus/dbusfileviewer.h"

#include "platform/logging.h"
#include "platform/registry.h"
#include "platform/workspace.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QUrl>

namespace platform {

namespace {

void openFolder(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    Workspace *workspace = serviceIfInstalled<Workspace>();
    if (!workspace || !workspace->open(QUrl::fromLocalFile(folder)))
        qCWarning(lcPlatform) << "reveal: cannot open" << folder;
}

} // namespace

DBusFileViewer::DBusFileViewer(QDBusConnection bus) : m_bus(std::move(bus))
{
}

void DBusFileViewer::reveal(const QString &path)
{
    reveal(QStringList{path});
}

void DBusFileViewer::reveal(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // The fallback opens one folder, that of the first path, even when the paths lie in several.
    // The reply handler needs its own copy because it runs after this call has returned.
    const QString first = paths.first();
    if (!m_bus.isConnected()) {
        openFolder(first);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    QStringList uris;
    for (const QString &path : paths)
        uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    call << uris << QString();
    // The bus may have to start the file manager first: allow it a few seconds, without waiting here.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, first] {
        const QDBusPendingReply<> reply = *watcher;
        if (reply.isError()) {
            qCInfo(lcPlatform) << "reveal: no file manager took" << first << reply.error().message();
            openFolder(first);
        }
        // The watcher has no parent, so it must free itself, and deleteLater() lets its finished
        // signal end first.
        watcher->deleteLater();
    });
}

} // namespace platform

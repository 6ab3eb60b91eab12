#pragma once

#include "platform/fileviewer.h"

#include <QDBusConnection>

namespace platform {

// Reveals a file through the file manager's D-Bus interface (org.freedesktop.FileManager1.ShowItems, which
// most Linux file managers offer and the bus can start on demand); when nothing answers the call, the
// folder that holds the file opens with the default handler (platform::Workspace::open).
class DBusFileViewer final : public FileViewer {
public:
    explicit DBusFileViewer(QDBusConnection bus = QDBusConnection::sessionBus());
    void reveal(const QString &path) override;
    void reveal(const QStringList &paths) override;

private:
    QDBusConnection m_bus;
};

} // namespace platform

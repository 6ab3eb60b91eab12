#pragma once

#include "platform/desktopentries.h"
#include "platform/openwith.h"

#include <functional>

namespace platform {

// Open-with over the desktop entries: the MIME database types the file, the mimeapps.list files give each
// type's default app, and the installed entries' MimeType keys give the others.
class DesktopOpenWith final : public OpenWith {
public:
    // How a program is started detached: program and arguments; false when it cannot start.
    using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;

    // `applicationFolders` overrides the XDG application folders and `starter` the starting of programs
    // (tests); empty means the real ones.
    explicit DesktopOpenWith(QStringList applicationFolders = {}, Starter starter = {});

    QList<App> appsFor(const QString &filePath) override;
    [[nodiscard]] bool open(const QList<QUrl> &files, const QString &entryPath) override;

private:
    DesktopEntryIndex m_index;
    Starter m_start;
};

} // namespace platform

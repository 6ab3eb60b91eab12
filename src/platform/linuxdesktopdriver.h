#pragma once

#include "platform/desktopdriver.h"

#include <memory>

namespace platform {

class DesktopEntryIndex;
class DesktopServer;
class DesktopSettings;
class OpenWith;
class WindowServer;

// The demo's desktop on Linux: the appearance and the wallpaper are GNOME's settings
// ("org.gnome.desktop.interface" color-scheme, "org.gnome.desktop.background" picture-uri and
// picture-uri-dark) where those schemas are installed; the dock is GNOME Shell's "favorite-apps" where
// that schema is installed, else the "persistent-apps" of the "com.apple.dock" domain in our Preferences
// folder, which the ring reads in its place. Windows go through the window server (EWMH), apps through the
// workspace, desktops through EWMH desktops.
class LinuxDesktopDriver final : public DesktopDriver {
public:
    LinuxDesktopDriver(DesktopSettings &settings, Workspace &workspace, WindowServer &windows,
                       DesktopServer &desktops, OpenWith &openWith);
    ~LinuxDesktopDriver() override;

    bool has(Setting setting) override;
    QVariant read(Setting setting) override;
    bool write(Setting setting, const QVariant &value) override;
    QVariant saveWhole(Setting setting) override;
    bool restoreWhole(Setting setting, const QVariant &saved) override;
    QString desktopFolder() override;
    QString downloadsFolder() override;
    std::vector<DesktopEntry> installedApps() override;
    std::optional<QString> defaultApp(const QString &mimeType) override;
    std::vector<RunningApp> runningApps() override;
    QList<qint32> processes(const RunningApp &app) override;
    bool quit(const RunningApp &app) override;
    bool hide(const RunningApp &app) override;
    bool activate(const RunningApp &app) override;
    bool open(const QString &entryPath, const QList<QUrl> &items) override;
    QList<Window> windows() override;
    bool moveResize(quint32 window, const geo::Rect &frame) override;
    bool close(quint32 window) override;
    std::optional<int> desktopCount() override;
    std::optional<int> currentDesktop() override;
    bool showDesktop(int index) override;

    // The dock tile that "persistent-apps" holds for a desktop entry: its file URL (spaces as "%20") under
    // "tile-data" / "file-data" / "_CFURLString", with the entry's ID as "bundle-identifier".
    static QVariantMap dockTile(const QString &entryPath, const QString &id);

private:
    DesktopSettings &m_settings;
    Workspace &m_workspace;
    WindowServer &m_windows;
    DesktopServer &m_desktops;
    OpenWith &m_openWith;
    std::unique_ptr<DesktopEntryIndex> m_index;
};

} // namespace platform

#pragma once

#include "geo/rect.h"
#include "platform/workspace.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>
#include <vector>

namespace platform {

// The live desktop as a scripted demo stages it: the settings it changes (and must put back), the
// folders it places files in, the apps and windows it opens, places and closes, and the desktops it
// switches between. Frames are in event coordinates (the origin at the top-left corner of the primary
// screen, y downwards). Main thread only; every call that asks the desktop has a time limit.
class DesktopDriver {
public:
    // A desktop setting that staging changes. Values: `appearance` a Boolean (true: the dark preference),
    // `wallpaper` and `wallpaperDark` the picture's file URI as text, `dock` the favourites bar as a list of
    // desktop-file IDs ("org.gnome.Nautilus.desktop"), `dockFolders` the folders the ring shows beside the
    // dock's apps, as a list of absolute paths.
    enum class Setting { appearance, wallpaper, wallpaperDark, dock, dockFolders };
    // The setting's name as journals and logs write it (stored in files: never renamed).
    static QString nameOf(Setting setting)
    {
        switch (setting) {
        case Setting::appearance: return QStringLiteral("appearance");
        case Setting::wallpaper: return QStringLiteral("wallpaper");
        case Setting::wallpaperDark: return QStringLiteral("wallpaperDark");
        case Setting::dock: return QStringLiteral("dock");
        case Setting::dockFolders: return QStringLiteral("dockFolders");
        }
        return {};
    }

    struct Window {
        quint32 id = 0;
        std::optional<qint32> pid;
        QString title;
        std::optional<geo::Rect> frame;  // the outer frame; absent when unreadable
        std::optional<quint32> desktop;  // absent when the window manager gave none
        bool minimized = false;
        bool operator==(const Window &) const = default;
    };

    virtual ~DesktopDriver() = default;

    // Whether this desktop keeps the setting (it can be read and written here).
    virtual bool has(Setting setting) = 0;
    // The setting's value now; an invalid QVariant when it is not set or cannot be read.
    virtual QVariant read(Setting setting) = 0;
    // Writes the setting; an invalid value returns it to the desktop's default. False when it is refused
    // or the write fails.
    virtual bool write(Setting setting, const QVariant &value) = 0;
    // The setting as the desktop keeps it, whole, to be put back exactly by restore(): where read() gives a
    // simplified value (the dock's tiles as desktop-file IDs) this keeps every field of every entry. A tree
    // of property-list values (see platform/plist.h); invalid when unset or unreadable.
    virtual QVariant saveWhole(Setting setting) { return read(setting); }
    // Puts back what saveWhole() gave (an invalid value: the desktop's default). False when refused.
    virtual bool restoreWhole(Setting setting, const QVariant &saved) { return write(setting, saved); }

    // The user's desktop folder (XDG_DESKTOP_DIR, else ~/Desktop) and download folder; neither need exist.
    virtual QString desktopFolder() = 0;
    virtual QString downloadsFolder() = 0;

    // The installed apps that menus show, and the desktop-file ID (without ".desktop") of the default app
    // for a MIME type; none when unset or not installed.
    virtual std::vector<DesktopEntry> installedApps() = 0;
    virtual std::optional<QString> defaultApp(const QString &mimeType) = 0;
    // The running apps with windows, this process left out.
    virtual std::vector<RunningApp> runningApps() = 0;
    // The processes of a running app (its windows may belong to several).
    virtual QList<qint32> processes(const RunningApp &app) = 0;
    // Asks the app to quit as a user would (its windows are asked to close). False when it has none.
    virtual bool quit(const RunningApp &app) = 0;
    virtual bool hide(const RunningApp &app) = 0;
    virtual bool activate(const RunningApp &app) = 0;
    // Starts the app of the desktop entry with these files or addresses (argument vector, detached).
    // False when the entry cannot be read or its program cannot be started.
    virtual bool open(const QString &entryPath, const QList<QUrl> &items) = 0;

    // The managed windows, frontmost first.
    virtual QList<Window> windows() = 0;
    // Moves and sizes the window's outer frame. False when the request could not be made.
    virtual bool moveResize(quint32 window, const geo::Rect &frame) = 0;
    // Asks the window's app to close it. False when it cannot be asked.
    virtual bool close(quint32 window) = 0;

    // The desktops (workspaces): how many, which one is shown (from 0), and switching.
    virtual std::optional<int> desktopCount() = 0;
    virtual std::optional<int> currentDesktop() = 0;
    virtual bool showDesktop(int index) = 0;
};

} // namespace platform

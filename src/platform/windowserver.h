#pragma once

#include "geo/rect.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// Other apps' windows as the window server knows them, and the acts on one window. Frames are in the
// system's geometry (points, y up, origin at the bottom-left corner of the primary screen). The running
// apps are grouped from ClientWindows instead; workspace.h says why the two interfaces stay apart.
namespace platform {

class WindowServer {
public:
    // What a window is for (the window manager's window type).
    enum class Kind { Normal, Dialog, Utility, Toolbar, Menu, Splash, Dock, Desktop, Other };

    // A desktop number meaning "on every desktop".
    static constexpr quint32 allDesktops = 0xFFFFFFFF;

    struct Window {
        quint32 id = 0;
        std::optional<qint32> pid;
        QString title;
        Kind kind = Kind::Normal;
        bool isMinimized = false;  // iconified: not shown until restored
        bool skipsTaskbar = false; // the app asked not to be listed in task bars
        bool isModal = false;
        std::optional<quint32> desktop; // absent when the window manager gave none; may be allDesktops
        std::optional<double> opacity;  // 0 … 1; absent when the window sets none (opaque)
        std::optional<geo::Rect> frame; // the outer frame, decorations included; absent when unreadable
        bool canClose = true;           // the window manager offers to close it

        bool operator==(const Window &) const = default;
    };

    virtual ~WindowServer() = default;

    // Whether the window server answers at all.
    virtual bool isReachable() const = 0;
    // The managed client windows, frontmost first. Empty when no window manager lists any.
    virtual QList<Window> windows() const = 0;
    // The window with the keyboard focus as the window manager reports it; none when no window has it.
    virtual std::optional<quint32> activeWindow() const = 0;
    // The window's outer frame now; none when the window is gone.
    virtual std::optional<geo::Rect> frame(quint32 window) const = 0;

    // Restores, raises and focuses the window. False when the request could not be made (window gone).
    [[nodiscard]] virtual bool activate(quint32 window) = 0;
    // Minimizes the window. False when the request could not be made.
    [[nodiscard]] virtual bool minimize(quint32 window) = 0;
    // Moves the window's outer frame to `origin` and, when given, resizes the frame to `size`.
    // False when the request could not be made.
    [[nodiscard]] virtual bool moveResize(quint32 window, geo::Point origin, std::optional<geo::Size> size) = 0;
    // Asks the window's app to close it, as its close button would. False when it cannot be asked.
    [[nodiscard]] virtual bool close(quint32 window) = 0;
};

// The desktops (workspaces) of the window manager. They span every monitor.
class DesktopServer {
public:
    virtual ~DesktopServer() = default;

    // How many desktops there are, never more than a window manager offers (a property any client can
    // set is bounded); none when the window manager publishes no desktops.
    virtual std::optional<int> count() const = 0;
    // The desktop shown now, from 0; none when unknown.
    virtual std::optional<int> current() const = 0;
    // The desktops' names, as many as the window manager gives (possibly fewer than count()).
    virtual QStringList names() const = 0;
    // Asks the window manager to show the desktop. False when the request could not be made.
    [[nodiscard]] virtual bool show(int desktop) = 0;
};

} // namespace platform

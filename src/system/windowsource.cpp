#include "system/windowsource.h"

#include "platform/registry.h"
#include "platform/workspace.h"

#include <algorithm>
#include <cmath>

namespace WindowSource {

using platform::WindowServer;

namespace {

const QString standardWindow = QStringLiteral("AXStandardWindow");
const QString dialog = QStringLiteral("AXDialog");
const QString floatingWindow = QStringLiteral("AXFloatingWindow");
const QString systemWindow = QStringLiteral("AXUnknown");

WindowServer *server()
{
    return platform::serviceIfInstalled<WindowServer>();
}

// The processes of the app that the process belongs to: an app may run one process per window.
QList<qint32> processesOf(qint32 pid)
{
    const platform::Workspace *workspace = platform::serviceIfInstalled<platform::Workspace>();
    return workspace ? workspace->appProcesses(pid) : QList<qint32>{pid};
}

// The smallest rectangle with whole-number edges that contains the given one.
geo::Rect integral(const geo::Rect &r)
{
    const double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
    const double x1 = std::ceil(r.maxX()), y1 = std::ceil(r.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

bool isTrusted()
{
    WindowServer *s = server();
    return s && s->isReachable();
}

void requestAccess()
{
}

std::optional<QString> subrole(const WindowServer::Window &window)
{
    switch (window.kind) {
    case WindowServer::Kind::Normal:
        // A normal window that asks to stay out of task bars is a helper surface, not one to switch to.
        if (window.isModal)
            return dialog;
        return window.skipsTaskbar ? floatingWindow : standardWindow;
    case WindowServer::Kind::Dialog:
        return dialog;
    case WindowServer::Kind::Utility:
    case WindowServer::Kind::Toolbar:
    case WindowServer::Kind::Menu:
    case WindowServer::Kind::Splash:
        return floatingWindow;
    case WindowServer::Kind::Dock:
    case WindowServer::Kind::Desktop:
    case WindowServer::Kind::Other:
        return systemWindow;
    }
    return std::nullopt;
}

bool isPickable(const std::optional<QString> &role, bool minimized, bool appHidden)
{
    // A window without a role is offered only while minimized: it is then certainly a real window the
    // user put away. Standard windows always; any other window while minimized; a dialog also while its
    // app is hidden, so that a hidden app's open dialog can be brought back.
    if (!role)
        return minimized;
    if (*role == standardWindow)
        return true;
    if (minimized)
        return true;
    return *role == dialog && appHidden;
}

namespace {

// The pickable windows of one app, of all its processes, out of the whole window list (frontmost first).
QList<WindowInfo> windowsOf(qint32 pid, const QList<WindowServer::Window> &all)
{
    const QList<qint32> processes = processesOf(pid);
    QList<WindowServer::Window> own;
    for (const WindowServer::Window &w : all)
        if (w.pid && processes.contains(*w.pid))
            own.push_back(w);
    // Hiding an app minimizes its windows, so an app counts as hidden when it has normal windows and
    // every one of them is minimized.
    bool anyNormal = false, allNormalMinimized = true;
    for (const WindowServer::Window &w : own)
        if (w.kind == WindowServer::Kind::Normal && !w.skipsTaskbar) {
            anyNormal = true;
            allNormalMinimized = allNormalMinimized && w.isMinimized;
        }
    const bool appHidden = anyNormal && allNormalMinimized;

    QList<WindowInfo> result;
    for (const WindowServer::Window &w : own) {
        if (!isPickable(subrole(w), w.isMinimized, appHidden))
            continue;
        result.push_back(WindowInfo{w.title, w.isMinimized, w.id, w.id});
    }
    std::stable_partition(result.begin(), result.end(), [](const WindowInfo &w) { return !w.isMinimized; });
    return result;
}

} // namespace

QList<WindowInfo> windows(qint32 pid)
{
    WindowServer *s = server();
    return s ? windowsOf(pid, s->windows()) : QList<WindowInfo>{};
}

QHash<qint32, QList<WindowInfo>> windows(const QList<qint32> &pids)
{
    // One read of the window list serves every process.
    WindowServer *s = server();
    const QList<WindowServer::Window> all = s ? s->windows() : QList<WindowServer::Window>{};
    QHash<qint32, QList<WindowInfo>> result;
    for (qint32 pid : pids)
        result.insert(pid, windowsOf(pid, all));
    return result;
}

QHash<qint32, int> visibleCounts()
{
    QHash<qint32, int> counts;
    WindowServer *s = server();
    if (!s)
        return counts;
    const platform::DesktopServer *desktops = platform::serviceIfInstalled<platform::DesktopServer>();
    const std::optional<int> current = desktops ? desktops->current() : std::nullopt;
    for (const WindowServer::Window &w : s->windows()) {
        // On screen now: not minimized, and on the desktop shown (or on every desktop).
        if (w.isMinimized)
            continue;
        if (current && w.desktop && *w.desktop != WindowServer::allDesktops && *w.desktop != quint32(*current))
            continue;
        // The normal window layer: app windows and their dialogs, not panels, docks or menus.
        if (w.kind != WindowServer::Kind::Normal && w.kind != WindowServer::Kind::Dialog)
            continue;
        if (!w.pid || !w.frame || w.frame->width() < 80 || w.frame->height() < 60)
            continue;
        if (w.opacity && *w.opacity == 0)
            continue;
        // Counted for the app: under each of its processes, whichever the caller knows it by.
        for (qint32 pid : processesOf(*w.pid))
            counts[pid] += 1;
    }
    return counts;
}

std::optional<geo::Rect> placement(const geo::Rect &window, const geo::Rect &target)
{
    if (window.width() <= 1 || window.height() <= 1 || target.width() <= 40 || target.height() <= 40)
        return std::nullopt;
    if (target.contains(window.center()))
        return std::nullopt;
    const double width = std::min(target.width() - 40, window.width());
    const double height = std::min(target.height() - 40, window.height());
    return integral({target.midX() - width / 2, target.midY() - height / 2, width, height});
}

bool move(const WindowInfo &window, const geo::Rect &visibleFrame)
{
    WindowServer *s = server();
    if (!s)
        return false;
    // X11 has no way to restore a window without raising it: restoring is activating.
    if (window.isMinimized)
        s->activate(window.element);
    const std::optional<geo::Rect> current = s->frame(window.element);
    if (!current)
        return false;
    const std::optional<geo::Rect> target = placement(*current, visibleFrame);
    if (!target)
        return false;
    const bool sameSize = target->size == current->size;
    return s->moveResize(window.element, target->origin, sameSize ? std::nullopt : std::optional(target->size));
}

bool close(const WindowInfo &window)
{
    WindowServer *s = server();
    return s && s->close(window.element);
}

bool isFocused(const WindowInfo &window, qint32)
{
    // The window manager has one focused window; it is the app's focused one exactly when it is this.
    WindowServer *s = server();
    return s && s->activeWindow() == window.element;
}

std::optional<WindowElement> mainWindow(qint32 pid)
{
    // The active window when it is the app's; else the app's frontmost (listed first, unminimized first).
    const QList<WindowInfo> list = windows(pid);
    if (list.isEmpty() || list.first().isMinimized)
        return std::nullopt;
    WindowServer *s = server();
    const std::optional<quint32> active = s ? s->activeWindow() : std::nullopt;
    for (const WindowInfo &w : list)
        if (!w.isMinimized && active == w.element)
            return w.element;
    return list.first().element;
}

bool minimize(const WindowInfo &window)
{
    WindowServer *s = server();
    return s && s->minimize(window.element);
}

void bringForward(qint32 pid)
{
    WindowServer *s = server();
    if (!s)
        return;
    // Activating the app's front window restores it when minimized and makes the app frontmost. An app
    // without windows has nothing the window manager could bring forward.
    const QList<WindowInfo> list = windows(pid);
    if (!list.isEmpty())
        s->activate(list.first().element);
}

void bringForward(const platform::RunningApp &app)
{
    bringForward(app.pid);
}

void raise(const WindowInfo &window, const platform::RunningApp &)
{
    // One activation request restores, raises and focuses the window, which makes its app frontmost.
    if (WindowServer *s = server())
        s->activate(window.element);
}

} // namespace WindowSource

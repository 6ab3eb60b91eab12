/*
 * Changes the window list in place and logs each act before looking the window up, so acts on
 * unknown windows are logged although they return false. Stacking is the list order itself, and
 * `active` is kept in step when a window is raised, minimized or closed. Pointers from find() are
 * good only until the list next changes.
 */
#include "platform/fake/fakewindowserver.h"

#include <algorithm>

namespace platform {

WindowServer::Window *FakeWindowServer::find(quint32 window)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const Window &w) { return w.id == window; });
    return it == list.end() ? nullptr : &*it;
}

std::optional<geo::Rect> FakeWindowServer::frame(quint32 window) const
{
    for (const Window &w : list)
        if (w.id == window)
            return w.frame;
    return std::nullopt;
}

bool FakeWindowServer::activate(quint32 window)
{
    log << QStringLiteral("activate %1").arg(window);
    Window *w = find(window);
    if (!w)
        return false;
    w->isMinimized = false;
    // The copy is needed because erasing the entry invalidates w. With ids 3, 5, 7, activating 7
    // erases index 2 and prepends the copy, giving 7, 3, 5.
    Window raised = *w;
    list.erase(list.begin() + (w - list.data()));
    list.prepend(raised);
    active = window;
    return true;
}

bool FakeWindowServer::minimize(quint32 window)
{
    log << QStringLiteral("minimize %1").arg(window);
    Window *w = find(window);
    if (!w)
        return false;
    w->isMinimized = true;
    if (active == window)
        active.reset();
    return true;
}

bool FakeWindowServer::moveResize(quint32 window, geo::Point origin, std::optional<geo::Size> size)
{
    QString entry = QStringLiteral("moveResize %1 %2,%3").arg(window).arg(origin.x).arg(origin.y);
    if (size)
        entry += QStringLiteral(" %1x%2").arg(size->width).arg(size->height);
    log << entry;
    Window *w = find(window);
    // A window without a frame has no size to fall back on, so it cannot be moved even when a size
    // is given.
    if (!w || !w->frame)
        return false;
    w->frame = geo::Rect(origin, size.value_or(w->frame->size));
    return true;
}

bool FakeWindowServer::close(quint32 window)
{
    log << QStringLiteral("close %1").arg(window);
    Window *w = find(window);
    if (!w || !w->canClose)
        return false;
    list.erase(list.begin() + (w - list.data()));
    if (active == window)
        active.reset();
    return true;
}

} // namespace platform

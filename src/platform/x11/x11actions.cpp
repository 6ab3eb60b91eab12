#include "platform/x11/x11actions.h"

#include "platform/x11/x11windowreader.h"

namespace platform::x11 {

namespace {
// EWMH source indication: 2 = a pager or another tool acting for the user, which window managers obey
// without applying focus-stealing prevention against the requesting app.
constexpr quint32 sourcePager = 2;
// ICCCM WM_STATE value for a minimized window.
constexpr quint32 iconicState = 3;
// StaticGravity: the coordinates are those of the client window itself, whatever the decorations.
constexpr quint32 staticGravity = 10;
} // namespace

bool activate(Connection &c, xcb_window_t window)
{
    if (!c.exists(window))
        return false;
    // The third value is the requestor's own active window: the ring's panels never take the focus.
    return c.sendToRoot(window, c.atom(Atom::NET_ACTIVE_WINDOW), {sourcePager, c.userTime(), XCB_WINDOW_NONE, 0, 0});
}

bool iconify(Connection &c, xcb_window_t window)
{
    if (!c.exists(window))
        return false;
    return c.sendToRoot(window, c.atom(Atom::WM_CHANGE_STATE), {iconicState, 0, 0, 0, 0});
}

bool moveResize(Connection &c, xcb_window_t window, const QRect &frame, bool resize)
{
    if (!c.exists(window))
        return false;
    // The request speaks of the client window; the frame we were given includes the decorations.
    const FrameExtents e = frameExtents(c, window);
    // Flags: gravity in bits 0–7, x/y/width/height present in bits 8–11, source indication in bits 12–13.
    quint32 flags = staticGravity | (1u << 8) | (1u << 9) | (sourcePager << 12);
    quint32 width = 0, height = 0;
    if (resize) {
        flags |= (1u << 10) | (1u << 11);
        width = quint32(std::max<qint64>(1, qint64(frame.width()) - e.left - e.right));
        height = quint32(std::max<qint64>(1, qint64(frame.height()) - e.top - e.bottom));
    }
    return c.sendToRoot(window, c.atom(Atom::NET_MOVERESIZE_WINDOW),
                        {flags, quint32(qint64(frame.x()) + e.left), quint32(qint64(frame.y()) + e.top), width, height});
}

bool close(Connection &c, xcb_window_t window)
{
    if (!c.exists(window))
        return false;
    // A window manager that lists the allowed actions and leaves out closing has no close button for it.
    if (const auto p = c.property(window, c.atom(Atom::NET_WM_ALLOWED_ACTIONS)))
        if (const auto actions = p->cardinals(XCB_ATOM_ATOM); actions && !actions->contains(c.atom(Atom::NET_WM_ACTION_CLOSE)))
            return false;
    return c.sendToRoot(window, c.atom(Atom::NET_CLOSE_WINDOW), {c.userTime(), sourcePager, 0, 0, 0});
}

bool showDesktop(Connection &c, quint32 desktop)
{
    return c.sendToRoot(c.root(), c.atom(Atom::NET_CURRENT_DESKTOP), {desktop, c.userTime(), 0, 0, 0});
}

} // namespace platform::x11

/*
 * Implements the WindowServer interface by passing each call to the x11 helper functions. Every
 * method fetches the shared Connection anew and answers with nothing or false when there is none.
 * Rectangles are converted at this boundary: the helpers work with y down from the top, the
 * interface with y up and a bottom-left origin.
 */
#include "platform/x11/x11windowserver.h"

#include "platform/screengeometry.h"
#include "platform/x11/x11actions.h"
#include "platform/x11/x11windowreader.h"

#include <cmath>

namespace platform {

using x11::Atom;
using x11::Connection;

X11WindowServer::X11WindowServer()
{
    Connection::get();
}

bool X11WindowServer::isReachable() const
{
    Connection *c = Connection::get();
    return c && c->isReachable();
}

QList<WindowServer::Window> X11WindowServer::windows() const
{
    Connection *c = Connection::get();
    if (!c)
        return {};
    // The stacking list runs bottom to top; we hand out the frontmost first.
    QList<xcb_window_t> ids = x11::rootWindowList(*c, Atom::NET_CLIENT_LIST_STACKING);
    // EWMH orders this list by age, oldest first, so after the reversal below the newest window
    // leads, which only approximates the stacking.
    if (ids.isEmpty())
        ids = x11::rootWindowList(*c, Atom::NET_CLIENT_LIST);
    std::reverse(ids.begin(), ids.end());
    // Read once, so that all frames of one listing are flipped against the same screen edge.
    const int bottom = screens::primaryBottom();
    QList<Window> result;
    for (x11::WindowFacts &f : x11::readWindows(*c, ids)) {
        // A window with an unreadable frame stays in the list and keeps its default frame.
        if (!f.frameX11.isEmpty())
            f.window.frame = screens::toSystem(f.frameX11, bottom);
        result.push_back(std::move(f.window));
    }
    return result;
}

std::optional<quint32> X11WindowServer::activeWindow() const
{
    Connection *c = Connection::get();
    if (!c)
        return std::nullopt;
    return x11::activeWindow(*c);
}

std::optional<geo::Rect> X11WindowServer::frame(quint32 window) const
{
    Connection *c = Connection::get();
    if (!c)
        return std::nullopt;
    const auto rect = x11::outerFrame(*c, window);
    if (!rect)
        return std::nullopt;
    return screens::toSystem(*rect);
}

bool X11WindowServer::activate(quint32 window)
{
    Connection *c = Connection::get();
    return c && x11::activate(*c, window);
}

bool X11WindowServer::minimize(quint32 window)
{
    Connection *c = Connection::get();
    return c && x11::iconify(*c, window);
}

// For a mere move the current outer size stands in for the missing one, because the flip needs it:
// with y up, an origin at y 200 and a height of 300 put the top edge at 500, and that edge is what
// X11 positions.
bool X11WindowServer::moveResize(quint32 window, geo::Point origin, std::optional<geo::Size> size)
{
    Connection *c = Connection::get();
    if (!c)
        return false;
    const auto current = x11::outerFrame(*c, window);
    if (!current)
        return false;
    // The frame's height is needed to turn its bottom-left origin into a top-left one.
    const double height = size ? size->height : current->height();
    const double width = size ? size->width : current->width();
    const QRect target = screens::fromSystem(geo::Rect(origin, geo::Size(width, height)));
    // The last argument says whether a size was asked for, as target carries one in either case.
    return x11::moveResize(*c, window, target, size.has_value());
}

bool X11WindowServer::close(quint32 window)
{
    Connection *c = Connection::get();
    return c && x11::close(*c, window);
}

} // namespace platform

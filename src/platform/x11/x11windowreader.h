#pragma once

#include "platform/windowserver.h"
#include "platform/x11/x11bounds.h"
#include "platform/x11/x11connection.h"

#include <QList>
#include <QRect>

// Reads what the window manager and the clients say about top-level client windows, in one round trip for
// any number of windows.
namespace platform::x11 {

struct WindowFacts {
    WindowServer::Window window; // frame in window-system coordinates, flipped by the caller
    QString instanceName;        // WM_CLASS, first string
    QString className;           // WM_CLASS, second string
    QRect frameX11;              // the outer frame, y down; empty when unreadable
};

// The facts of each given window, in the given order; windows that vanished meanwhile are left out.
QList<WindowFacts> readWindows(Connection &c, const QList<xcb_window_t> &ids);
// A list of windows on the root window (_NET_CLIENT_LIST or _NET_CLIENT_LIST_STACKING).
QList<xcb_window_t> rootWindowList(Connection &c, Atom which);
// The window that _NET_ACTIVE_WINDOW names; none when no window is active or the property is missing.
std::optional<xcb_window_t> activeWindow(Connection &c);
// The outer frame (decorations included) of one client window, y down; none when it is gone.
std::optional<QRect> outerFrame(Connection &c, xcb_window_t window);
// The frame extents the window manager put around the window, bounded; zeros when none.
FrameExtents frameExtents(Connection &c, xcb_window_t window);

} // namespace platform::x11

#pragma once

#include "platform/x11/x11connection.h"

#include <QRect>

// Requests to the window manager about one client window (EWMH and ICCCM client messages to the root).
// Each returns false when the window is gone or the server refused the request; whether the window
// manager honours it is seen only later, in the window's properties.
namespace platform::x11 {

// _NET_ACTIVE_WINDOW from a pager-like source (2), with the latest user time: restores, raises, focuses.
bool activate(Connection &c, xcb_window_t window);
// ICCCM WM_CHANGE_STATE to IconicState.
bool iconify(Connection &c, xcb_window_t window);
// _NET_MOVERESIZE_WINDOW placing the outer frame at `frame` (y down); the size only when `resize`.
bool moveResize(Connection &c, xcb_window_t window, const QRect &frame, bool resize);
// _NET_CLOSE_WINDOW. False as well when the window manager does not offer to close the window.
bool close(Connection &c, xcb_window_t window);
// _NET_CURRENT_DESKTOP request.
bool showDesktop(Connection &c, quint32 desktop);

} // namespace platform::x11

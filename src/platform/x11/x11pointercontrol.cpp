/*
 * Reads the left button and moves the pointer with requests on Qt's connection. warp() sets the
 * position outright, while post() has XTest produce a motion as if a device had made it. Both
 * convert the system point with rootPoint() and return true once the request is flushed, without
 * waiting to hear whether the server accepted it.
 */
#include "platform/x11/x11pointercontrol.h"

#include "platform/screengeometry.h"
#include "platform/x11/logging.h"
#include "platform/x11/x11connection.h"

#include <xcb/xtest.h>

#include <algorithm>
#include <cmath>

namespace platform::x11 {

namespace {

// A system point in root-window pixels, clamped to the 16-bit range the protocol carries.
std::pair<qint16, qint16> rootPoint(geo::Point point)
{
    auto clamp16 = [](double v) { return qint16(std::clamp(std::lround(v), -32768L, 32767L)); };
    // System y grows upwards from the bottom of the primary screen, root y downwards: with a
    // bottom of 1080, y = 100 becomes 980.
    return {clamp16(point.x), clamp16(screens::primaryBottom() - point.y)};
}

} // namespace

bool X11PointerControl::leftButtonDown()
{
    Connection *c = Connection::get();
    if (!c)
        return false;
    Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c->xcb(), xcb_query_pointer(c->xcb(), c->root()), nullptr));
    return pointer && (pointer->mask & XCB_BUTTON_MASK_1);
}

bool X11PointerControl::warp(geo::Point point)
{
    Connection *c = Connection::get();
    if (!c) {
        qCWarning(lcX11) << "no X connection to move the pointer";
        return false;
    }
    const auto [x, y] = rootPoint(point);
    // With no source window the move is unconditional, and with the root as destination x and y
    // are absolute.
    xcb_warp_pointer(c->xcb(), XCB_NONE, c->root(), 0, 0, 0, 0, x, y);
    xcb_flush(c->xcb());
    return true;
}

bool X11PointerControl::post(geo::Point point)
{
    Connection *c = Connection::get();
    if (!c) {
        qCWarning(lcX11) << "no X connection to move the pointer";
        return false;
    }
    const auto [x, y] = rootPoint(point);
    // detail 0: an absolute motion to (x, y) on the root window.
    xcb_test_fake_input(c->xcb(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, c->root(), x, y, 0);
    xcb_flush(c->xcb());
    return true;
}

} // namespace platform::x11

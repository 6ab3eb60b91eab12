#pragma once

#include "platform/screencapture.h"

#include <xcb/xcb.h>

namespace platform::x11 {

// Screen pixels with GetImage on the root window (what the screen shows, composed or not); the
// compositor test is whether anyone owns the _NET_WM_CM_S<n> selection, as EWMH asks compositing managers to.
class X11ScreenCapture final : public ScreenCapture {
public:
    std::optional<QImage> capture(const geo::Rect &rect) override;
    bool compositing() override;
    // A background of none: the server paints nothing of its own when the window is mapped or exposed.
    bool keepsScreenUntilPainted(quintptr window) override;

private:
    xcb_atom_t m_compositorSelection = XCB_ATOM_NONE; // _NET_WM_CM_S<n>, once someone interned it
};

// The pixels of a drawable of depth 24 or 32 in 32-bit pixels, which is every true-colour display we
// meet; none for other formats or when the drawable is gone.
std::optional<QImage> drawableImage(xcb_connection_t *c, xcb_drawable_t drawable, int x, int y, int width, int height);
// The image in Z-pixmap data of that depth as the server sends it; none for formats other than the above.
std::optional<QImage> zPixmapImage(xcb_connection_t *c, quint8 depth, const uint8_t *data, size_t length, int width, int height);

} // namespace platform::x11

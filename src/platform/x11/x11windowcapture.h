#pragma once

#include "platform/windowcapture.h"

#include <QSet>

#include <mutex>

#include <xcb/xcb.h>

namespace platform::x11 {

// Window pictures over a connection of our own, so that a capture on the worker thread never waits behind
// Qt's traffic or holds up the main thread. When a compositing manager runs, windows are drawn into
// off-screen pixmaps and Composite's NameWindowPixmap reads a window as it is, even where others cover it;
// otherwise the first capture of a window reads its part of the screen when nothing covers it, and asks the
// server to keep the window's picture off screen from then on (automatic redirection, invisible on screen),
// so that later captures read it whole, covered or not. Pictures come through a
// shared-memory segment (MIT-SHM) when the server offers it, which spares copying megabytes through the
// socket, else through the socket.
//
// A window is read in bands of rows, at most bandBytes each, and every band is scaled down to its share of
// the thumbnail at once: a window of any size (up to 32767 pixels a side, some 4 GiB of pixels) costs one
// band of memory here and in the server, and the shared segment, kept between captures, is never larger.
class X11WindowCapture final : public WindowCapture {
public:
    X11WindowCapture() = default;
    ~X11WindowCapture() override;

    // The most pixel bytes read at once: a 1920 by 1080 window in one read.
    static constexpr size_t bandBytes = 8u << 20;

    QHash<quint32, QSize> capturable() override;
    std::optional<QImage> capture(quint32 window, QSize pixels) override;
    // The bytes of the shared segment kept attached between captures; 0 when none.
    size_t sharedBytes() const { return m_sharedSize; }

private:
    // The own connection, made on first use; null when the display cannot be opened.
    xcb_connection_t *connection();
    bool compositing(xcb_connection_t *c);
    std::optional<QImage> throughComposite(xcb_connection_t *c, xcb_window_t window, int width, int height, QSize pixels);
    // Without a compositing manager: the picture from the window's own off-screen copy, which the server
    // keeps from this window's first capture on; at that first capture, from the screen when nothing covers
    // the window, else none (another window's pixels, or black, are never its picture).
    std::optional<QImage> withoutCompositor(xcb_connection_t *c, xcb_window_t window, int width, int height, QSize pixels);
    std::optional<QImage> fromScreen(xcb_connection_t *c, xcb_window_t window, int width, int height, QSize pixels);
    // A drawable's area scaled to fit `pixels` (keeping its aspect ratio), read band by band.
    std::optional<QImage> read(xcb_connection_t *c, xcb_drawable_t drawable, int x, int y, int width, int height, QSize pixels);
    // GetImage of a drawable's area of at most bandBytes, through shared memory when it can.
    std::optional<QImage> readBand(xcb_connection_t *c, xcb_drawable_t drawable, int x, int y, int width, int height);
    // A shared segment of at least `bytes`, attached to the server; false when shared memory is unavailable.
    bool sharedSegment(xcb_connection_t *c, size_t bytes);
    void releaseSegment();

    std::mutex m_mutex;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    int m_screen = 0;
    bool m_failed = false;
    bool m_hasComposite = false;
    xcb_atom_t m_compositorSelection = XCB_ATOM_NONE;
    bool m_hasShm = false;
    // Top-level windows (frames) this connection had the server draw off screen (automatic redirection, which
    // changes nothing on screen); the server ends it when the connection closes.
    QSet<xcb_window_t> m_redirected;
    quint32 m_segment = 0; // the server's name of the shared segment; 0 when none
    void *m_shared = nullptr;
    size_t m_sharedSize = 0;
};

} // namespace platform::x11

#pragma once

#include "platform/windowcapture.h"

#include <mutex>

#include <xcb/xcb.h>

namespace platform::x11 {

// Window pictures over a connection of our own, so that a capture on the worker thread never waits behind
// Qt's traffic or holds up the main thread. When a compositing manager runs, windows are drawn into
// off-screen pixmaps and Composite's NameWindowPixmap reads a window as it is, even where others cover it;
// otherwise GetImage reads the window's part of the screen while it is shown. Pictures come through a
// shared-memory segment (MIT-SHM) when the server offers it, which spares copying megabytes through the
// socket, else through the socket.
class X11WindowCapture final : public WindowCapture {
public:
    X11WindowCapture() = default;
    ~X11WindowCapture() override;

    QHash<quint32, QSize> capturable() override;
    std::optional<QImage> capture(quint32 window, QSize pixels) override;

private:
    // The own connection, made on first use; null when the display cannot be opened.
    xcb_connection_t *connection();
    bool compositing(xcb_connection_t *c);
    std::optional<QImage> throughComposite(xcb_connection_t *c, xcb_window_t window, int width, int height);
    std::optional<QImage> fromScreen(xcb_connection_t *c, xcb_window_t window, int width, int height);
    // GetImage of a drawable's area, through shared memory when it can.
    std::optional<QImage> read(xcb_connection_t *c, xcb_drawable_t drawable, int x, int y, int width, int height);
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
    quint32 m_segment = 0; // the server's name of the shared segment; 0 when none
    void *m_shared = nullptr;
    size_t m_sharedSize = 0;
};

} // namespace platform::x11

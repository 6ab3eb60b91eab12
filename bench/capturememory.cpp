// The memory one thumbnail capture of a 16384 by 16384 window costs while a compositor runs (the window is
// drawn off screen), in this process and in the X server: resident memory before and after, and the shared
// segment kept attached. Needs an X display with Composite (scripts/with-display).
#include "procstatus.h"

#include "platform/x11/x11windowcapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>

#include <sys/socket.h>

namespace {


// The X server at the other end of the connection's socket.
QString serverPid(xcb_connection_t *c)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(xcb_get_file_descriptor(c), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return {};
    return QString::number(peer.pid);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // A stand-in compositor: owns _NET_WM_CM_S0 and has the server draw every top-level window off screen.
    const xcb_window_t owner = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    auto *cm = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 13, "_NET_WM_CM_S0"), nullptr);
    xcb_set_selection_owner(c, owner, cm->atom, XCB_CURRENT_TIME);
    free(cm);
    free(xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
    xcb_composite_redirect_subwindows(c, root, XCB_COMPOSITE_REDIRECT_AUTOMATIC);

    const int side = 16384;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {0x3070c0, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, side, side, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // mapped and painted

    const QString server = serverPid(c);
    const QString self = QString::number(QCoreApplication::applicationPid());
    const double selfBefore = residentMB(self.toLongLong()), serverBefore = residentMB(server.toLongLong());
    platform::x11::X11WindowCapture capture;
    QElapsedTimer took;
    took.start();
    const std::optional<QImage> image = capture.capture(window, QSize(640, 480));
    const double ms = double(took.nsecsElapsed()) / 1e6;
    const double selfAfter = residentMB(self.toLongLong()), serverAfter = residentMB(server.toLongLong());
    std::printf("capture of a %d × %d window: %s in %.0f ms\n", side, side,
                image ? qPrintable(QStringLiteral("%1 × %2 thumbnail").arg(image->width()).arg(image->height())) : "nothing",
                ms);
    std::printf("this process: resident %.1f → %.1f MB; shared segment kept attached: %.1f MB\n", selfBefore, selfAfter,
                double(capture.sharedBytes()) / (1 << 20));
    std::printf("X server: resident %.1f → %.1f MB (the window's own off-screen picture was there before)\n",
                serverBefore, serverAfter);
    xcb_destroy_window(c, window);
    xcb_disconnect(c);
    return image ? 0 : 1;
}

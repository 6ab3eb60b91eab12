/*
 * Fetches screen pixels from the server as opaque QImages, and answers whether a compositor runs.
 * capture() turns the wanted rectangle into root pixels and clips it, drawableImage() requests the
 * pixels, and zPixmapImage() checks their format and copies them row by row; a failure at any
 * stage gives nullopt. compositing() remembers the selection's atom but not its owner, so a
 * compositor that starts or stops is noticed on the next call.
 */
#include "platform/x11/x11screencapture.h"

#include "platform/screengeometry.h"
#include "platform/x11/logging.h"
#include "platform/x11/x11connection.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace platform::x11 {

std::optional<QImage> zPixmapImage(xcb_connection_t *c, quint8 depth, const uint8_t *data, size_t length, int width, int height)
{
    if (width <= 0 || height <= 0 || (depth != 24 && depth != 32))
        return std::nullopt;
    const xcb_setup_t *setup = xcb_get_setup(c);
    // The pixels are copied below without swapping bytes, so data in the other byte order is
    // refused.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return std::nullopt;
    // Depth 24 and 32 are stored in 32-bit pixels on every server we know; check the format list anyway.
    bool fourBytes = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        // Depth counts the meaningful bits, not the storage: depth 24 may also be packed into 3
        // bytes, which the 4-byte copy below would misread.
        if (it.data->depth == depth)
            fourBytes = it.data->bits_per_pixel == 32;
    }
    // Rows of 4-byte pixels need no padding, so 100 x 50 pixels take exactly 20000 bytes. The
    // widening to size_t comes before the multiplication, so that large sizes do not overflow int.
    if (!fourBytes || length < size_t(width) * size_t(height) * 4)
        return std::nullopt;
    QImage image(width, height, QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image.
    if (image.isNull())
        return std::nullopt;
    for (int row = 0; row < height; ++row) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(row));
        std::memcpy(line, data + size_t(row) * size_t(width) * 4, size_t(width) * 4);
        // The server leaves the padding byte 0; Qt reads it as alpha and wants it opaque.
        for (int x = 0; x < width; ++x)
            line[x] |= 0xff000000u;
    }
    return image;
}

std::optional<QImage> drawableImage(xcb_connection_t *c, xcb_drawable_t drawable, int x, int y, int width, int height)
{
    // Sizes travel as 16-bit numbers. x and y are narrowed as well, without a check, so the caller
    // must keep them in the 16-bit range.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return std::nullopt;
    xcb_generic_error_t *error = nullptr;
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(x), int16_t(y), uint16_t(width), uint16_t(height), ~0u),
        &error));
    // Frees the error, if there is one. Reply and error can both be null when the connection
    // broke, and the warning then shows code 0.
    Reply<xcb_generic_error_t> errorOwner(error);
    if (!reply || (reply->depth != 24 && reply->depth != 32)) {
        qCWarning(lcX11) << "screen not captured:" << (error ? int(error->error_code) : 0) << "depth"
                         << (reply ? int(reply->depth) : 0);
        return std::nullopt;
    }
    const int length = xcb_get_image_data_length(reply.get());
    return zPixmapImage(c, reply->depth, xcb_get_image_data(reply.get()), size_t(std::max(length, 0)), width, height);
}

std::optional<QImage> X11ScreenCapture::capture(const geo::Rect &rect)
{
    Connection *connection = Connection::get();
    if (!connection)
        return std::nullopt;
    xcb_connection_t *c = connection->xcb();
    // Clip to the root window: GetImage fails for any part outside it.
    Reply<xcb_get_geometry_reply_t> root(xcb_get_geometry_reply(c, xcb_get_geometry(c, connection->root()), nullptr));
    if (!root)
        return std::nullopt;
    // The root's size is asked for on each capture, so a changed screen layout is followed. A
    // rectangle from x = -100 with width 300 is clipped to x = 0 and width 200, so the image can
    // be smaller than the request.
    const QRect wanted = screens::fromSystem(rect).intersected(QRect(0, 0, root->width, root->height));
    if (wanted.isEmpty())
        return std::nullopt;
    return drawableImage(c, connection->root(), wanted.x(), wanted.y(), wanted.width(), wanted.height());
}

bool X11ScreenCapture::compositing()
{
    Connection *connection = Connection::get();
    if (!connection)
        return false;
    xcb_connection_t *c = connection->xcb();
    if (m_compositorSelection == XCB_ATOM_NONE) {
        int screen = 0;
        const xcb_setup_t *setup = xcb_get_setup(c);
        // The selection's name ends in the screen's number, found by counting the roots up to the
        // one in use; the first screen gives _NET_WM_CM_S0.
        for (auto it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it), ++screen) {
            if (it.data->root == connection->root())
                break;
        }
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        // The 1 asks for the atom only if it exists, so the question itself does not create it.
        Reply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr));
        // An atom nobody interned yet cannot name an owned selection; asked again next time.
        if (!atom || atom->atom == XCB_ATOM_NONE)
            return false;
        m_compositorSelection = atom->atom;
    }
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_compositorSelection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

bool X11ScreenCapture::keepsScreenUntilPainted(quintptr window)
{
    Connection *connection = Connection::get();
    if (!connection || !window)
        return false;
    const quint32 none = XCB_BACK_PIXMAP_NONE;
    // Not flushed here: the request waits in the connection's buffer, ahead of whatever is sent on
    // it later, such as the mapping of the window.
    xcb_change_window_attributes(connection->xcb(), xcb_window_t(window), XCB_CW_BACK_PIXMAP, &none);
    return true;
}

} // namespace platform::x11

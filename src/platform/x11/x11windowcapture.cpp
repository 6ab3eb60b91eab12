#include "platform/x11/x11windowcapture.h"

#include "platform/x11/logging.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11screencapture.h"
#include "platform/x11/x11windowreader.h"

#include <QByteArray>
#include <QRect>

#include <algorithm>
#include <cstring>
#include <vector>

#include <xcb/composite.h>
#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::x11 {

namespace {

// Answers with an error in place of a reply; both owned.
template <class T>
struct Answer {
    Reply<T> reply;
    Reply<xcb_generic_error_t> error;
};

// The window's top-level ancestor (the window manager's frame, a child of the root); none when the window
// is gone.
std::optional<xcb_window_t> topLevel(xcb_connection_t *c, xcb_window_t window)
{
    xcb_window_t top = window;
    for (int depth = 0; depth < 32; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return top;
        top = tree->parent;
    }
    return top;
}

// Whether a shown window above this top-level window (in the root's stacking order) overlaps it.
bool isCovered(xcb_connection_t *c, xcb_window_t root, xcb_window_t top)
{
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return true;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    int index = -1;
    for (int i = 0; i < count; ++i) {
        if (children[i] == top)
            index = i;
    }
    if (index < 0)
        return true;
    // The children come bottom first: every one after the window is above it. Requests first, then answers.
    std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> cookies;
    for (int i = index; i < count; ++i)
        cookies.emplace_back(xcb_get_window_attributes(c, children[i]), xcb_get_geometry(c, children[i]));
    QRect own;
    bool covered = false;
    for (size_t k = 0; k < cookies.size(); ++k) {
        xcb_generic_error_t *error = nullptr;
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, cookies[k].first, &error));
        Reply<xcb_generic_error_t> attributesError(error);
        error = nullptr;
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, cookies[k].second, &error));
        Reply<xcb_generic_error_t> geometryError(error);
        if (!attributes || !geometry)
            continue;
        const int border = geometry->border_width;
        const QRect area(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
        if (k == 0)
            own = area;
        else if (attributes->map_state == XCB_MAP_STATE_VIEWABLE && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT
                 && area.intersects(own))
            covered = true;
    }
    return covered;
}

} // namespace

X11WindowCapture::~X11WindowCapture()
{
    if (m_connection) {
        releaseSegment();
        xcb_disconnect(m_connection);
    }
}

bool X11WindowCapture::sharedSegment(xcb_connection_t *c, size_t bytes)
{
    if (!m_hasShm)
        return false;
    if (m_shared && m_sharedSize >= bytes)
        return true;
    releaseSegment();
    // The server writes the pictures into it, so it attaches it writable. Private to this user (0600); marked for removal as soon as the server has attached it, so it goes
    // away with the last of the two, whatever happens to either.
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        m_hasShm = false;
        return false;
    }
    void *address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        m_hasShm = false;
        return false;
    }
    const quint32 segment = xcb_generate_id(c);
    Reply<xcb_generic_error_t> error(xcb_request_check(c, xcb_shm_attach_checked(c, segment, quint32(id), 0)));
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        qCInfo(lcX11) << "window capture: the server cannot share memory with us; reading through the socket";
        shmdt(address);
        m_hasShm = false;
        return false;
    }
    m_segment = segment;
    m_shared = address;
    m_sharedSize = bytes;
    return true;
}

void X11WindowCapture::releaseSegment()
{
    if (!m_shared)
        return;
    xcb_shm_detach(m_connection, m_segment);
    xcb_flush(m_connection);
    shmdt(m_shared);
    m_shared = nullptr;
    m_segment = 0;
    m_sharedSize = 0;
}

std::optional<QImage> X11WindowCapture::readBand(xcb_connection_t *c, xcb_drawable_t drawable, int x, int y, int width, int height)
{
    const size_t bytes = size_t(width) * size_t(height) * 4;
    if (!sharedSegment(c, bytes))
        return drawableImage(c, drawable, x, y, width, height);
    xcb_generic_error_t *error = nullptr;
    Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, drawable, int16_t(x), int16_t(y), uint16_t(width), uint16_t(height), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, 0),
        &error));
    Reply<xcb_generic_error_t> errorOwner(error);
    if (!reply)
        return std::nullopt;
    return zPixmapImage(c, reply->depth, static_cast<const uint8_t *>(m_shared), std::min<size_t>(reply->size, m_sharedSize),
                        width, height);
}

std::optional<QImage> X11WindowCapture::read(xcb_connection_t *c, xcb_drawable_t drawable, int x, int y, int width, int height,
                                             QSize pixels)
{
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return std::nullopt;
    const QSize out = QSize(width, height).scaled(pixels, Qt::KeepAspectRatio);
    if (out.isEmpty())
        return std::nullopt;
    const int bandRows = int(std::max<size_t>(1, bandBytes / (size_t(width) * 4)));
    if (height <= bandRows) {
        std::optional<QImage> image = readBand(c, drawable, x, y, width, height);
        if (image && image->size() != out)
            *image = image->scaled(out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image;
    }
    // Bands end on whole rows of the thumbnail, so that scaling each band alone gives the rows that scaling
    // the whole would; one row less than fits leaves room for rounding. The thumbnail is smaller than the
    // window here: each band gives at least one row. Where a single row of the thumbnail stands for more
    // rows than a band holds (a window far taller than wide), it is made of the first of them.
    const int outRowsPerBand = std::max(1, int(qint64(bandRows - 1) * out.height() / height));
    QImage thumbnail(out, QImage::Format_RGB32);
    if (thumbnail.isNull())
        return std::nullopt;
    for (int top = 0; top < out.height(); top += outRowsPerBand) {
        const int bottom = std::min(out.height(), top + outRowsPerBand);
        const int from = int(qint64(top) * height / out.height());
        const int to = std::min(from + bandRows,
                                bottom == out.height() ? height : int(qint64(bottom) * height / out.height()));
        std::optional<QImage> band = readBand(c, drawable, x, y + from, width, to - from);
        if (!band || band->isNull())
            return std::nullopt;
        const QImage rows = band->scaled(out.width(), bottom - top, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
        for (int row = 0; row < rows.height(); ++row)
            std::memcpy(thumbnail.scanLine(top + row), rows.constScanLine(row), size_t(out.width()) * 4);
    }
    return thumbnail;
}

QHash<quint32, QSize> X11WindowCapture::capturable()
{
    QHash<quint32, QSize> result;
    Connection *c = Connection::get();
    if (!c)
        return result;
    xcb_connection_t *x = c->xcb();
    const QList<xcb_window_t> ids = rootWindowList(*c, Atom::NET_CLIENT_LIST);
    // All requests first, then the answers: one round trip for any number of windows.
    std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> cookies;
    cookies.reserve(size_t(ids.size()));
    for (xcb_window_t id : ids)
        cookies.emplace_back(xcb_get_window_attributes(x, id), xcb_get_geometry(x, id));
    for (qsizetype i = 0; i < ids.size(); ++i) {
        xcb_generic_error_t *error = nullptr;
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(x, cookies[size_t(i)].first, &error));
        Reply<xcb_generic_error_t> attributesError(error);
        error = nullptr;
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(x, cookies[size_t(i)].second, &error));
        Reply<xcb_generic_error_t> geometryError(error);
        // Viewable: mapped, and so is every ancestor. A minimized window is unmapped; a window on another
        // desktop has its frame unmapped.
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        result.insert(ids[i], QSize(geometry->width, geometry->height));
    }
    return result;
}

xcb_connection_t *X11WindowCapture::connection()
{
    if (m_connection || m_failed)
        return m_connection;
    const QByteArray display = qgetenv("DISPLAY");
    xcb_connection_t *c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &m_screen);
    if (!c || xcb_connection_has_error(c)) {
        qCWarning(lcX11) << "window capture: cannot open display" << display;
        if (c)
            xcb_disconnect(c);
        m_failed = true;
        return nullptr;
    }
    m_connection = c;
    const xcb_setup_t *setup = xcb_get_setup(c);
    auto it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < m_screen && it.rem; ++i)
        xcb_screen_next(&it);
    m_root = it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);

    // NameWindowPixmap needs Composite 0.2; the version must be announced before any Composite request.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_composite_id);
    if (extension && extension->present) {
        Reply<xcb_composite_query_version_reply_t> version(
            xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
        m_hasComposite = version && (version->major_version > 0 || version->minor_version >= 2);
    }
    // EWMH: a compositing manager owns the selection _NET_WM_CM_S<screen>.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(m_screen);
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr));
    m_compositorSelection = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    // Shared memory works only with a server on this machine; the first attach tells.
    const xcb_query_extension_reply_t *shm = xcb_get_extension_data(c, &xcb_shm_id);
    m_hasShm = shm && shm->present;
    return m_connection;
}

bool X11WindowCapture::compositing(xcb_connection_t *c)
{
    if (!m_hasComposite || m_compositorSelection == XCB_ATOM_NONE)
        return false;
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_compositorSelection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

std::optional<QImage> X11WindowCapture::throughComposite(xcb_connection_t *c, xcb_window_t window, int width, int height,
                                                         QSize pixels)
{
    // Windows are redirected at the top level (the window manager's frame, a child of the root), so name the
    // pixmap of that ancestor and read the client's part of it.
    const std::optional<xcb_window_t> found = topLevel(c, window);
    if (!found)
        return std::nullopt;
    const xcb_window_t top = *found;
    Reply<xcb_translate_coordinates_reply_t> offset(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, top, 0, 0), nullptr));
    Reply<xcb_get_geometry_reply_t> topGeometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
    if (!offset || !topGeometry)
        return std::nullopt;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    Reply<xcb_generic_error_t> error(xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, top, pixmap)));
    if (error)
        return std::nullopt; // not redirected after all
    // The pixmap starts at the outer edge of the border; window coordinates start inside it.
    const int border = topGeometry->border_width;
    std::optional<QImage> image = read(c, pixmap, offset->dst_x + border, offset->dst_y + border, width, height, pixels);
    xcb_free_pixmap(c, pixmap);
    return image;
}

std::optional<QImage> X11WindowCapture::withoutCompositor(xcb_connection_t *c, xcb_window_t window, int width, int height,
                                                          QSize pixels)
{
    const std::optional<xcb_window_t> top = topLevel(c, window);
    if (!top)
        return std::nullopt;
    if (m_redirected.contains(*top)) {
        if (std::optional<QImage> image = throughComposite(c, window, width, height, pixels))
            return image;
        // The frame was made anew under the same number; it is redirected again below.
        m_redirected.remove(*top);
    }
    const bool covered = isCovered(c, m_root, *top);
    // From now on the server keeps the window's whole picture off screen (and composes the screen from it
    // itself), so later captures read it even where other windows cover it.
    if (m_hasComposite) {
        Reply<xcb_generic_error_t> refused(
            xcb_request_check(c, xcb_composite_redirect_window_checked(c, *top, XCB_COMPOSITE_REDIRECT_AUTOMATIC)));
        if (!refused)
            m_redirected.insert(*top);
    }
    if (covered)
        return std::nullopt;
    return fromScreen(c, window, width, height, pixels);
}

std::optional<QImage> X11WindowCapture::fromScreen(xcb_connection_t *c, xcb_window_t window, int width, int height,
                                                   QSize pixels)
{
    // GetImage fails for any part of a window outside the screen: read only the part on it.
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, m_root, 0, 0), nullptr));
    Reply<xcb_get_geometry_reply_t> root(xcb_get_geometry_reply(c, xcb_get_geometry(c, m_root), nullptr));
    if (!origin || !root)
        return std::nullopt;
    const QRect onScreen = QRect(origin->dst_x, origin->dst_y, width, height).intersected(QRect(0, 0, root->width, root->height));
    if (onScreen.isEmpty())
        return std::nullopt;
    return read(c, window, onScreen.x() - origin->dst_x, onScreen.y() - origin->dst_y, onScreen.width(), onScreen.height(),
                pixels);
}

std::optional<QImage> X11WindowCapture::capture(quint32 window, QSize pixels)
{
    if (pixels.isEmpty())
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    xcb_connection_t *c = connection();
    if (!c || m_root == XCB_WINDOW_NONE)
        return std::nullopt;
    xcb_generic_error_t *error = nullptr;
    const auto attributesCookie = xcb_get_window_attributes(c, window);
    const auto geometryCookie = xcb_get_geometry(c, window);
    Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, attributesCookie, &error));
    Reply<xcb_generic_error_t> attributesError(error);
    error = nullptr;
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, &error));
    Reply<xcb_generic_error_t> geometryError(error);
    if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;

    std::optional<QImage> image;
    if (compositing(c)) {
        image = throughComposite(c, window, geometry->width, geometry->height, pixels);
        if (!image)
            image = fromScreen(c, window, geometry->width, geometry->height, pixels);
    } else {
        image = withoutCompositor(c, window, geometry->width, geometry->height, pixels);
    }

    // Nobody reads this connection's events; drop whatever errors of unchecked requests arrived.
    while (xcb_generic_event_t *event = xcb_poll_for_event(c))
        std::free(event);

    if (!image || image->isNull())
        return std::nullopt;
    return image;
}

} // namespace platform::x11

#include "platform/x11/x11windowcapture.h"

#include "platform/x11/logging.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11screencapture.h"
#include "platform/x11/x11windowreader.h"

#include <QByteArray>

#include <algorithm>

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

std::optional<QImage> X11WindowCapture::read(xcb_connection_t *c, xcb_drawable_t drawable, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return std::nullopt;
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

std::optional<QImage> X11WindowCapture::throughComposite(xcb_connection_t *c, xcb_window_t window, int width, int height)
{
    // Windows are redirected at the top level (the window manager's frame, a child of the root), so name the
    // pixmap of that ancestor and read the client's part of it.
    xcb_window_t top = window;
    for (int depth = 0; depth < 32; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }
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
    std::optional<QImage> image = read(c, pixmap, offset->dst_x + border, offset->dst_y + border, width, height);
    xcb_free_pixmap(c, pixmap);
    return image;
}

std::optional<QImage> X11WindowCapture::fromScreen(xcb_connection_t *c, xcb_window_t window, int width, int height)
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
    return read(c, window, onScreen.x() - origin->dst_x, onScreen.y() - origin->dst_y, onScreen.width(), onScreen.height());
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
    if (compositing(c))
        image = throughComposite(c, window, geometry->width, geometry->height);
    if (!image)
        image = fromScreen(c, window, geometry->width, geometry->height);

    // Nobody reads this connection's events; drop whatever errors of unchecked requests arrived.
    while (xcb_generic_event_t *event = xcb_poll_for_event(c))
        std::free(event);

    if (!image || image->isNull())
        return std::nullopt;
    if (image->size() != pixels)
        *image = image->scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace platform::x11

#include "platform/x11/x11filedrag.h"

#include "platform/x11/logging.h"
#include "platform/x11/x11connection.h"

#include <QElapsedTimer>

#include <cstring>

#include <poll.h>

namespace platform::x11 {

namespace {

xcb_atom_t intern(xcb_connection_t *c, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

X11FileDrag::~X11FileDrag()
{
    if (m_c)
        xcb_disconnect(m_c);
}

bool X11FileDrag::open()
{
    if (m_c)
        return true;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        qCWarning(lcX11) << "no display to read a drag's files from";
        return false;
    }
    m_c = c;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // An unmapped input-only window to receive the converted selection.
    m_window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    m_selection = intern(c, "XdndSelection");
    m_uriList = intern(c, "text/uri-list");
    m_property = intern(c, "ONDREL_DRAGGED_FILES");
    return true;
}

QList<QUrl> X11FileDrag::fileURLs(const QByteArray &uriList)
{
    QList<QUrl> files;
    for (QByteArray line : uriList.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile())
            files.append(url);
    }
    return files;
}

bool X11FileDrag::awaitAnswer(xcb_atom_t *property)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
            const bool answer = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY
                                && reinterpret_cast<xcb_selection_notify_event_t *>(event)->requestor == m_window;
            if (answer)
                *property = reinterpret_cast<xcb_selection_notify_event_t *>(event)->property;
            free(event);
            if (answer)
                return true;
        }
        const qint64 left = answerLimitMs - waited.elapsed();
        if (left <= 0 || xcb_connection_has_error(m_c))
            return false;
        pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        ::poll(&fd, 1, int(left));
    }
}

QList<QUrl> X11FileDrag::draggedFiles()
{
    if (!open())
        return {};
    Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, m_root), nullptr));
    if (!pointer || !(pointer->mask & XCB_BUTTON_MASK_1))
        return {};
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return {};
    // A selection left behind by a client that has gone names a window that no longer exists.
    Reply<xcb_get_window_attributes_reply_t> alive(
        xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, owner->owner), nullptr));
    if (!alive)
        return {};
    xcb_convert_selection(m_c, m_window, m_selection, m_uriList, m_property, XCB_CURRENT_TIME);
    xcb_flush(m_c);
    xcb_atom_t property = XCB_ATOM_NONE;
    if (!awaitAnswer(&property)) {
        qCWarning(lcX11) << "the drag's owner did not answer with its files in time";
        return {};
    }
    if (property == XCB_ATOM_NONE)
        return {};
    Reply<xcb_get_property_reply_t> value(xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 1, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 18), nullptr));
    if (!value || value->format != 8)
        return {};
    const int length = xcb_get_property_value_length(value.get());
    return fileURLs(QByteArray(static_cast<const char *>(xcb_get_property_value(value.get())), length));
}

} // namespace platform::x11

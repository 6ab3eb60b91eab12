/*
 * Answers questions about client windows from caches that X events invalidate. A query fills an
 * empty cache from the server, and the native event filter only drops what an event made stale, so
 * the next query reads it again. windows() joins the root's list with the facts learn() stores for
 * each id. Activating, iconifying and closing go straight to the window manager and leave the
 * caches alone; their effects come back as property events.
 */
#include "platform/x11/x11clientwindows.h"

#include "platform/x11/x11actions.h"
#include "platform/x11/x11windowicon.h"
#include "platform/x11/x11windowreader.h"

#include <QCoreApplication>

namespace platform {

using x11::Atom;
using x11::Connection;

namespace {

// A window counts as normal only when its kind is Normal and it does not ask to be left off the
// taskbar.
ClientWindow clientWindow(const x11::WindowFacts &f)
{
    ClientWindow w;
    w.id = f.window.id;
    w.pid = f.window.pid;
    w.instanceName = f.instanceName;
    w.className = f.className;
    w.normal = f.window.kind == WindowServer::Kind::Normal && !f.window.skipsTaskbar;
    w.minimized = f.window.isMinimized;
    return w;
}

} // namespace

X11ClientWindows::X11ClientWindows()
{
    // Without a display nothing is installed, and each query answers empty or false.
    if (Connection *c = Connection::get()) {
        // The caches depend on these notifications: without them a list read once would never be
        // dropped.
        c->watchRootProperties();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

X11ClientWindows::~X11ClientWindows()
{
    // The application object may already be destroyed when this runs.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::vector<ClientWindow> X11ClientWindows::windows() const
{
    Connection *c = Connection::get();
    if (!c)
        return {};
    if (!m_list) {
        m_list = x11::rootWindowList(*c, Atom::NET_CLIENT_LIST);
        // Windows no longer listed are forgotten; their ids may come back as other windows.
        const QSet<xcb_window_t> listed(m_list->cbegin(), m_list->cend());
        m_known.removeIf([&](const auto &entry) { return !listed.contains(entry.key()); });
        // Ids that could not be read get another try with each new list.
        m_gone.clear();
        m_watched.removeIf([&](xcb_window_t id) { return !listed.contains(id); });
    }
    QList<xcb_window_t> unknown;
    for (xcb_window_t id : std::as_const(*m_list))
        if (!m_known.contains(id) && !m_gone.contains(id))
            unknown.append(id);
    // Only ids without an answer are read, so a repeated call with no event in between sends
    // nothing.
    if (!unknown.isEmpty())
        learn(unknown);
    std::vector<ClientWindow> result;
    result.reserve(size_t(m_list->size()));
    for (xcb_window_t id : std::as_const(*m_list)) {
        const auto known = m_known.constFind(id);
        // Ids in m_gone have no entry here and are skipped; the rest keep the order of the root's
        // list.
        if (known != m_known.cend())
            result.push_back(*known);
    }
    return result;
}

void X11ClientWindows::learn(const QList<xcb_window_t> &ids) const
{
    Connection *c = Connection::get();
    xcb_connection_t *x = c->xcb();
    // Property changes are asked for before the properties are read, so no change falls between the two.
    // The mask is added to whatever this connection asked of the window before (Qt's, for a window of ours).
    QList<xcb_window_t> fresh;
    for (xcb_window_t id : ids)
        if (!m_watched.contains(id))
            fresh.append(id);
    // All requests go out before the first reply is awaited, so 30 new windows cost about one
    // round trip instead of 30.
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(size_t(fresh.size()));
    for (xcb_window_t id : std::as_const(fresh))
        cookies.push_back(xcb_get_window_attributes(x, id));
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        x11::Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(x, cookies[size_t(i)], nullptr));
        if (!attributes)
            continue; // gone; the read below leaves it out
        // Setting an event mask replaces the old one, hence the OR with your_event_mask. The
        // structure bit brings the DestroyNotify that nativeEventFilter() handles.
        const quint32 mask = quint32(attributes->your_event_mask) | quint32(XCB_EVENT_MASK_PROPERTY_CHANGE)
                             | quint32(XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        xcb_change_window_attributes(x, fresh[i], XCB_CW_EVENT_MASK, &mask);
        m_watched.insert(fresh[i]);
    }
    // Each id is first assumed gone, and the loop below clears those that were read. What stays in
    // m_gone is not requested again until the list changes.
    for (xcb_window_t id : ids)
        m_gone.insert(id);
    for (const x11::WindowFacts &f : x11::readWindows(*c, ids)) {
        m_gone.remove(f.window.id);
        m_known.insert(f.window.id, clientWindow(f));
    }
}

std::vector<quint32> X11ClientWindows::stackingOrder() const
{
    Connection *c = Connection::get();
    if (!c)
        return {};
    if (!m_stacking) {
        const QList<xcb_window_t> ids = x11::rootWindowList(*c, Atom::NET_CLIENT_LIST_STACKING);
        m_stacking = std::vector<quint32>(ids.begin(), ids.end());
    }
    return *m_stacking;
}

std::optional<quint32> X11ClientWindows::activeWindow() const
{
    Connection *c = Connection::get();
    if (!c)
        return std::nullopt;
    // The outer optional tells whether the answer is cached, the inner one whether a window is
    // active. "No active window" is thus remembered too and not asked for again.
    if (!m_active)
        m_active = x11::activeWindow(*c);
    return *m_active;
}

bool X11ClientWindows::activate(quint32 window)
{
    Connection *c = Connection::get();
    return c && x11::activate(*c, window);
}

bool X11ClientWindows::iconify(quint32 window)
{
    Connection *c = Connection::get();
    return c && x11::iconify(*c, window);
}

bool X11ClientWindows::close(quint32 window)
{
    Connection *c = Connection::get();
    return c && x11::close(*c, window);
}

QList<QImage> X11ClientWindows::icons(quint32 window) const
{
    Connection *c = Connection::get();
    return c ? x11::windowIcons(*c, window) : QList<QImage>{};
}

bool X11ClientWindows::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    const quint8 kind = event->response_type & 0x7f;
    if (kind == XCB_DESTROY_NOTIFY) {
        // The window manager may list a destroyed window a while longer; it is not listed here any more.
        // Its id may come back as another client's window, which is then watched and read anew.
        const xcb_window_t window = reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window;
        m_watched.remove(window);
        // Only a window already read is marked gone here. One destroyed before that is left to
        // learn(), which marks it when the read leaves it out.
        if (m_known.remove(window) > 0)
            m_gone.insert(window);
        return false;
    }
    if (kind != XCB_PROPERTY_NOTIFY)
        return false;
    Connection *c = Connection::get();
    if (!c)
        return false;
    auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
    if (notify->window != c->root()) {
        // The id stays in m_watched, so the next windows() call reads this one window again
        // without selecting its events a second time.
        if (describesClient(notify->atom))
            m_known.remove(notify->window);
        return false;
    }
    // A new client list does not discard the facts in m_known; windows() prunes them against the
    // new list.
    if (notify->atom == c->atom(Atom::NET_CLIENT_LIST))
        m_list.reset();
    else if (notify->atom == c->atom(Atom::NET_CLIENT_LIST_STACKING))
        m_stacking.reset();
    else if (notify->atom == c->atom(Atom::NET_ACTIVE_WINDOW)) {
        // Reset before the signal, so a slot that calls activeWindow() reads the new value and not
        // the cached one.
        m_active.reset();
        Q_EMIT activeWindowChanged();
    }
    return false; // Qt still sees the event
}

// Tells whether a property change makes a cached ClientWindow stale. A property that feeds that
// struct must be listed here, or its changes would go unnoticed; others, such as a title, leave
// the entry in place.
bool X11ClientWindows::describesClient(xcb_atom_t atom) const
{
    Connection *c = Connection::get();
    return atom == XCB_ATOM_WM_CLASS || atom == XCB_ATOM_WM_TRANSIENT_FOR || atom == c->atom(Atom::NET_WM_PID)
        || atom == c->atom(Atom::NET_WM_WINDOW_TYPE) || atom == c->atom(Atom::NET_WM_STATE)
        || atom == c->atom(Atom::WM_STATE);
}

} // namespace platform

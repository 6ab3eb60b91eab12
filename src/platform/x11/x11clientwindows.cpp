#include "platform/x11/x11clientwindows.h"

#include "platform/x11/x11actions.h"
#include "platform/x11/x11windowicon.h"
#include "platform/x11/x11windowreader.h"

#include <QCoreApplication>

namespace platform {

using x11::Atom;
using x11::Connection;

X11ClientWindows::X11ClientWindows()
{
    if (Connection *c = Connection::get()) {
        c->watchRootProperties();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

X11ClientWindows::~X11ClientWindows()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::vector<ClientWindow> X11ClientWindows::windows() const
{
    Connection *c = Connection::get();
    if (!c)
        return {};
    std::vector<ClientWindow> result;
    for (const x11::WindowFacts &f : x11::readWindows(*c, x11::rootWindowList(*c, Atom::NET_CLIENT_LIST))) {
        ClientWindow w;
        w.id = f.window.id;
        w.pid = f.window.pid;
        w.instanceName = f.instanceName;
        w.className = f.className;
        w.normal = f.window.kind == WindowServer::Kind::Normal && !f.window.skipsTaskbar;
        w.minimized = f.window.isMinimized;
        result.push_back(std::move(w));
    }
    return result;
}

std::vector<quint32> X11ClientWindows::stackingOrder() const
{
    Connection *c = Connection::get();
    if (!c)
        return {};
    const QList<xcb_window_t> ids = x11::rootWindowList(*c, Atom::NET_CLIENT_LIST_STACKING);
    return {ids.begin(), ids.end()};
}

std::optional<quint32> X11ClientWindows::activeWindow() const
{
    Connection *c = Connection::get();
    if (!c)
        return std::nullopt;
    return x11::activeWindow(*c);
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
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    Connection *c = Connection::get();
    auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
    if (c && notify->window == c->root() && notify->atom == c->atom(Atom::NET_ACTIVE_WINDOW))
        Q_EMIT activeWindowChanged();
    return false; // Qt still sees the event
}

} // namespace platform

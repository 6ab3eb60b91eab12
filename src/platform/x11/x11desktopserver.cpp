/*
 * Answers questions about virtual desktops by reading root window properties through the shared
 * connection on each call, with no cache, and passes a switch request on to the window manager;
 * without a connection it reports nothing or false.
 */
#include "platform/x11/x11desktopserver.h"

#include "platform/x11/x11actions.h"
#include "platform/x11/x11bounds.h"
#include "platform/x11/x11connection.h"

namespace platform {

using x11::Atom;
using x11::Connection;

namespace {
std::optional<quint32> rootCardinal(Atom atom)
{
    Connection *c = Connection::get();
    if (!c)
        return std::nullopt;
    const auto p = c->property(c->root(), c->atom(atom));
    return p ? p->cardinal(XCB_ATOM_CARDINAL) : std::nullopt;
}
} // namespace

X11DesktopServer::X11DesktopServer()
{
    Connection::get();
}

std::optional<int> X11DesktopServer::count() const
{
    return x11::desktopCount(rootCardinal(Atom::NET_NUMBER_OF_DESKTOPS));
}

std::optional<int> X11DesktopServer::current() const
{
    return x11::desktopIndex(rootCardinal(Atom::NET_CURRENT_DESKTOP));
}

QStringList X11DesktopServer::names() const
{
    Connection *c = Connection::get();
    if (!c)
        return {};
    const auto p = c->property(c->root(), c->atom(Atom::NET_DESKTOP_NAMES));
    const auto bytes = p ? p->bytes(c->atom(Atom::UTF8_STRING)) : std::nullopt;
    return bytes ? x11::desktopNames(*bytes) : QStringList{};
}

bool X11DesktopServer::show(int desktop)
{
    Connection *c = Connection::get();
    // A negative index must be stopped before the cast, which would turn -1 into 4294967295.
    if (!c || desktop < 0)
        return false;
    return x11::showDesktop(*c, quint32(desktop));
}

} // namespace platform

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

// The X11 connection that every X11 service of ours shares: Qt's own xcb connection, so that our requests
// and Qt's are ordered on one stream and there is one socket to the server.
namespace platform::x11 {

// Owner of anything xcb hands out with malloc (replies, errors).
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The atoms we use, interned once in one round trip.
enum class Atom {
    UTF8_STRING,
    WM_STATE,
    WM_CHANGE_STATE,
    NET_SUPPORTING_WM_CHECK,
    NET_CLIENT_LIST,
    NET_CLIENT_LIST_STACKING,
    NET_ACTIVE_WINDOW,
    NET_NUMBER_OF_DESKTOPS,
    NET_CURRENT_DESKTOP,
    NET_DESKTOP_NAMES,
    NET_WM_NAME,
    NET_WM_ICON,
    NET_WM_PID,
    NET_WM_DESKTOP,
    NET_WM_WINDOW_TYPE,
    NET_WM_WINDOW_TYPE_NORMAL,
    NET_WM_WINDOW_TYPE_DIALOG,
    NET_WM_WINDOW_TYPE_UTILITY,
    NET_WM_WINDOW_TYPE_TOOLBAR,
    NET_WM_WINDOW_TYPE_MENU,
    NET_WM_WINDOW_TYPE_SPLASH,
    NET_WM_WINDOW_TYPE_DOCK,
    NET_WM_WINDOW_TYPE_DESKTOP,
    NET_WM_STATE,
    NET_WM_STATE_HIDDEN,
    NET_WM_STATE_SKIP_TASKBAR,
    NET_WM_STATE_MODAL,
    NET_WM_WINDOW_OPACITY,
    NET_FRAME_EXTENTS,
    NET_WM_ALLOWED_ACTIONS,
    NET_WM_ACTION_CLOSE,
    NET_MOVERESIZE_WINDOW,
    NET_CLOSE_WINDOW,
    XROOTPMAP_ID,
    Count
};

// A property as the server returned it; read it only through the typed accessors, which check type,
// format and length.
struct Property {
    xcb_atom_t type = XCB_ATOM_NONE;
    quint8 format = 0;
    QByteArray data;

    // Format-32 values of the given type; none when the property has another type or format.
    std::optional<QList<quint32>> cardinals(xcb_atom_t expectedType) const;
    // The first format-32 value of the given type; none when there is none.
    std::optional<quint32> cardinal(xcb_atom_t expectedType) const;
    // Format-8 bytes of the given type; none when the property has another type or format.
    std::optional<QByteArray> bytes(xcb_atom_t expectedType) const;
};

class Connection final {
public:
    // The connection of the running Qt application, or null when Qt does not run on xcb (offscreen tests,
    // command-line modes) or the server is gone.
    static Connection *get();

    xcb_connection_t *xcb() const { return m_xcb; }
    xcb_window_t root() const { return m_root; }
    xcb_atom_t atom(Atom a) const { return m_atoms[size_t(a)]; }
    // Whether the server still answers (the socket has not failed).
    bool isReachable() const;

    // Sends a property request; read its answer with property(). Lengths are in 32-bit units.
    xcb_get_property_cookie_t requestProperty(xcb_window_t window, xcb_atom_t property, quint32 longLength = 1u << 16);
    // The answer to a property request; none when the window is gone or the property does not exist.
    std::optional<Property> property(xcb_get_property_cookie_t cookie);
    std::optional<Property> property(xcb_window_t window, xcb_atom_t property)
    {
        return this->property(requestProperty(window, property));
    }

    // Sends an EWMH/ICCCM client message about `window` to the root window, where the window manager
    // listens. False when the server refused it (the window is gone).
    bool sendToRoot(xcb_window_t window, xcb_atom_t type, const std::array<quint32, 5> &data);
    // Whether the window still exists.
    bool exists(xcb_window_t window);
    // The window manager's check window (_NET_SUPPORTING_WM_CHECK), when an EWMH window manager runs.
    std::optional<xcb_window_t> windowManagerCheck();

    // The time of the latest user input event that reached this process, for activation requests; the
    // current time (0) when none was seen yet.
    xcb_timestamp_t userTime() const;
    // Notes the time of a user input event that arrived by another route (a grabbed key, a raw event).
    void noteUserTime(xcb_timestamp_t time);

    // Selects property changes of the root window in addition to what Qt already asked for.
    void watchRootProperties();

private:
    Connection(xcb_connection_t *connection, xcb_window_t root);
    void internAtoms();

    xcb_connection_t *m_xcb = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    std::array<xcb_atom_t, size_t(Atom::Count)> m_atoms{};
    bool m_watchingRoot = false;
};

// A UTF-8 or Latin-1 text property (_NET_WM_NAME, WM_NAME) as text, without a trailing NUL.
QString decodeText(const QByteArray &bytes, bool utf8);
// WM_CLASS: the instance name and the class name, two NUL-terminated strings; none when malformed.
std::optional<std::pair<QString, QString>> decodeWmClass(const QByteArray &bytes);
// A list of NUL-separated UTF-8 strings (_NET_DESKTOP_NAMES); a trailing NUL ends the last one.
QStringList decodeStringList(const QByteArray &bytes);

} // namespace platform::x11

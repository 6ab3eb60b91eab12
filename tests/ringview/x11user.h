#pragma once

#include <QPoint>
#include <QString>

#include <optional>

#include <xcb/xcb.h>

// The user and the app in front, as other X clients: a connection of their own that makes a normal window
// for the window manager to activate, and sends keys and clicks with XTest.
class X11User final {
public:
    X11User();
    ~X11User();
    bool isConnected() const { return m_c != nullptr; }
    xcb_connection_t *connection() const { return m_c; }
    xcb_window_t root() const { return m_root; }

    // A managed top-level window of this client, filled with a bright pattern, mapped and activated.
    xcb_window_t openApp(int x, int y, int width, int height);
    // Paints the app window's stripes again (nothing repaints them when the window manager resizes it).
    void paintStripes(xcb_window_t window, int width, int height);
    // The root's _NET_ACTIVE_WINDOW; 0 when unset.
    xcb_window_t activeWindow();
    bool isViewable(xcb_window_t window);
    // The managed window (_NET_CLIENT_LIST) whose _NET_WM_NAME is `title`, if any.
    std::optional<xcb_window_t> windowTitled(const QString &title);
    // The window's top-left corner on the root window (the window manager places windows as it likes).
    QPoint position(xcb_window_t window);
    // Whether this client can grab the keyboard (and the pointer) now, i.e. nobody else holds them; releases at once.
    bool canGrabKeyboard();
    bool canGrabPointer();
    // Holds the keyboard until ungrabKeyboard(), as a password prompt does; false when another client holds it.
    bool grabKeyboard();
    void ungrabKeyboard();

    void moveTo(int x, int y);
    void click(int button);
    void type(xcb_keycode_t keycode);
    // A key or button going down or up alone, for holds.
    void key(xcb_keycode_t keycode, bool press);
    // Presses and releases keys in one batch, so that the server takes them back to back (their event times
    // a few milliseconds apart at most) however busy this process is. A stroke's delay has the server wait
    // that many milliseconds before it, as a person's pause between two keys.
    struct Stroke {
        xcb_keycode_t keycode;
        bool press;
        quint32 delayMs = 0;
    };
    void keys(const QList<Stroke> &strokes);
    void button(int button, bool press);
    // The keycode of a keysym in the current keyboard map, 0 when it has none.
    xcb_keycode_t keycode(quint32 keysym);
    void sync();

private:
    xcb_atom_t atom(const char *name);
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

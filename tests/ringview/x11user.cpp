/*
 * Acts as a separate X client over a single xcb connection: it opens and paints a window, reads
 * the window manager's properties on the root, tries grabs and injects input through XTest.
 * Queries block on their reply, while the input methods queue fake events and end in sync(), so
 * the server has processed them on return. A failed connect leaves m_c null, and the methods here
 * use it unchecked, so callers test isConnected() first.
 */
#include "x11user.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <xcb/xtest.h>

namespace {
// xcb allocates replies with malloc and leaves them to the caller, so they need free() rather than
// delete. A null Reply means the request failed; the error itself is dropped, as each call passes
// nullptr for it.
struct Free {
    void operator()(void *p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Free>;
} // namespace

X11User::X11User()
{
    // xcb_connect never returns null; even a failed connection is an object that has to be
    // disconnected.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    m_c = c;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

X11User::~X11User()
{
    if (m_c)
        xcb_disconnect(m_c);
}

xcb_atom_t X11User::atom(const char *name)
{
    // The 0 has the server create the atom if it is missing, so XCB_ATOM_NONE comes back only when
    // the request fails.
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void X11User::sync()
{
    // The focus itself is not used. The server handles a client's requests in order, so this reply
    // proves that all earlier ones were carried out; other clients may still be reacting to them.
    Reply<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
}

void X11User::paintStripes(xcb_window_t w, int width, int height)
{
    // Stripes of strong colours, so that a blur over them is plain to see.
    const xcb_gcontext_t gc = xcb_generate_id(m_c);
    xcb_create_gc(m_c, gc, w, 0, nullptr);
    const uint32_t colours[] = {0xff2020, 0x20c020, 0x2040ff, 0xffd000, 0x101010, 0xffffff};
    // Each stripe is 12 pixels wide in a step of 24, and the gap keeps what was there. A width of
    // 100 gives stripes at 0, 24, 48, 72 and 96, the last cut off by the window's edge.
    for (int i = 0; i * 24 < width; ++i) {
        const uint32_t fg[] = {colours[i % 6]};
        xcb_change_gc(m_c, gc, XCB_GC_FOREGROUND, fg);
        const xcb_rectangle_t r{int16_t(i * 24), 0, 12, uint16_t(height)};
        xcb_poly_fill_rectangle(m_c, w, gc, 1, &r);
    }
    xcb_free_gc(m_c, gc);
    xcb_flush(m_c);
}

xcb_window_t X11User::openApp(int x, int y, int width, int height)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
    const xcb_window_t w = xcb_generate_id(m_c);
    // The values must follow the order of the mask bits: background pixel first, then event mask.
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, w, m_root, int16_t(x), int16_t(y), uint16_t(width), uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char title[] = "test app";
    // This sets WM_NAME only, whereas windowTitled() compares _NET_WM_NAME.
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof title - 1, title);
    // WM_HINTS: input true, so the window manager gives it the focus.
    const uint32_t hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    xcb_map_window(m_c, w);
    xcb_flush(m_c);

    QElapsedTimer wait;
    wait.start();
    // Mapping goes through the window manager and takes time, and anything drawn before the window
    // is viewable is lost. After five seconds the code goes on regardless, so the returned id is
    // no proof that the window is showing.
    while (!isViewable(w) && wait.elapsed() < 5000)
        QThread::msleep(20);
    paintStripes(w, width, height);
    // Ask for activation the way a pager does (source 2), in case the window manager did not focus it.
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = atom("_NET_ACTIVE_WINDOW");
    ev.data.data32[0] = 2;
    // The request goes to the root with the substructure masks, because that is where a window
    // manager listens; ev.window tells it which window is meant.
    xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&ev));
    xcb_flush(m_c);
    return w;
}

xcb_window_t X11User::activeWindow()
{
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 0, m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr));
    // An unset property comes back with format 0 and no value, so both checks come before the
    // read.
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
        return 0;
    return *static_cast<xcb_window_t *>(xcb_get_property_value(r.get()));
}

std::optional<xcb_window_t> X11User::windowTitled(const QString &title)
{
    Reply<xcb_get_property_reply_t> clients(xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 0, m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 1024), nullptr));
    if (!clients || clients->format != 32)
        return std::nullopt;
    const xcb_atom_t name = atom("_NET_WM_NAME"), utf8 = atom("UTF8_STRING");
    const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(clients.get()));
    // The length is in bytes and an id takes four, so 12 bytes are three windows.
    for (int i = 0; i < xcb_get_property_value_length(clients.get()) / 4; ++i) {
        Reply<xcb_get_property_reply_t> p(
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, ids[i], name, utf8, 0, 1024), nullptr));
        // A window that closed since the list was read gives a null reply and is skipped.
        if (p && QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(p.get())),
                                   xcb_get_property_value_length(p.get())) == title)
            return ids[i];
    }
    return std::nullopt;
}

bool X11User::isViewable(xcb_window_t window)
{
    Reply<xcb_get_window_attributes_reply_t> r(
        xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr));
    // Viewable means that the window and all its ancestors are mapped.
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

QPoint X11User::position(xcb_window_t window)
{
    Reply<xcb_translate_coordinates_reply_t> r(
        xcb_translate_coordinates_reply(m_c, xcb_translate_coordinates(m_c, window, m_root, 0, 0), nullptr));
    // A failed request gives (0, 0), the same as a window in the root's corner.
    return r ? QPoint(r->dst_x, r->dst_y) : QPoint();
}

bool X11User::canGrabKeyboard()
{
    // Not for use while grabKeyboard() is in force: the server lets the same client grab again,
    // and the ungrab below would then end that hold.
    Reply<xcb_grab_keyboard_reply_t> r(xcb_grab_keyboard_reply(
        m_c, xcb_grab_keyboard(m_c, 0, m_root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
    const bool ok = r && r->status == XCB_GRAB_STATUS_SUCCESS;
    if (ok) {
        xcb_ungrab_keyboard(m_c, XCB_CURRENT_TIME);
        xcb_flush(m_c);
    }
    return ok;
}

bool X11User::grabKeyboard()
{
    Reply<xcb_grab_keyboard_reply_t> r(xcb_grab_keyboard_reply(
        m_c, xcb_grab_keyboard(m_c, 0, m_root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
    return r && r->status == XCB_GRAB_STATUS_SUCCESS;
}

void X11User::ungrabKeyboard()
{
    xcb_ungrab_keyboard(m_c, XCB_CURRENT_TIME);
    // The round trip makes sure the keyboard is free for other clients on return.
    sync();
}

bool X11User::canGrabPointer()
{
    Reply<xcb_grab_pointer_reply_t> r(xcb_grab_pointer_reply(
        m_c, xcb_grab_pointer(m_c, 0, m_root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME),
        nullptr));
    const bool ok = r && r->status == XCB_GRAB_STATUS_SUCCESS;
    if (ok) {
        xcb_ungrab_pointer(m_c, XCB_CURRENT_TIME);
        xcb_flush(m_c);
    }
    return ok;
}

void X11User::moveTo(int x, int y)
{
    // Detail 0 makes the coordinates absolute; 1 would make them relative to the pointer.
    xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(x), int16_t(y), 0);
    sync();
}

void X11User::click(int button)
{
    xcb_test_fake_input(m_c, XCB_BUTTON_PRESS, uint8_t(button), XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_test_fake_input(m_c, XCB_BUTTON_RELEASE, uint8_t(button), XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

void X11User::type(xcb_keycode_t keycode)
{
    xcb_test_fake_input(m_c, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_test_fake_input(m_c, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

void X11User::key(xcb_keycode_t keycode, bool press)
{
    xcb_test_fake_input(m_c, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

void X11User::keys(const QList<Stroke> &strokes)
{
    // XTest's time field is a delay before the event, in milliseconds.
    for (const Stroke &s : strokes)
        xcb_test_fake_input(m_c, s.press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, s.keycode, s.delayMs, XCB_WINDOW_NONE, 0, 0, 0);
    // The server holds back this client's later requests during a delay, so delays of 50 and 30 ms
    // keep this call waiting for at least 80.
    sync();
}

void X11User::button(int button, bool press)
{
    xcb_test_fake_input(m_c, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, uint8_t(button), XCB_CURRENT_TIME,
                        XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

xcb_keycode_t X11User::keycode(quint32 keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(m_c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> r(xcb_get_keyboard_mapping_reply(
        m_c, xcb_get_keyboard_mapping(m_c, setup->min_keycode, uint8_t(count)), nullptr));
    if (!r)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(r.get());
    const int per = r->keysyms_per_keycode;
    for (int k = 0; k < count; ++k) {
        for (int i = 0; i < per; ++i) {
            // The map is a flat table with `per` keysyms for each keycode. With min_keycode 8 and
            // per 7, a match at index 211 is k 30, i 1, so keycode 38. Any column counts, so a
            // keysym that needs Shift gives the bare key and the caller has to hold Shift.
            if (syms[k * per + i] == keysym)
                return xcb_keycode_t(setup->min_keycode + k);
        }
    }
    return 0;
}

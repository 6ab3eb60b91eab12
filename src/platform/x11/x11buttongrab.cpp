#include "platform/x11/x11buttongrab.h"

#include "platform/x11/logging.h"
#include "platform/x11/x11connection.h"

#include <QGuiApplication>
#include <QSet>

#include <xcb/xinput.h>

namespace platform::x11 {

namespace {
// The buttons this client holds: the server would let one client grab a button twice, and the second
// grab would steal the first one's events and end it on destruction.
QSet<int> &heldButtons()
{
    static QSet<int> held;
    return held;
}
} // namespace

std::unique_ptr<X11ButtonGrab> X11ButtonGrab::grab(int button)
{
    Connection *connection = Connection::get();
    if (!connection) {
        qCWarning(lcX11) << "no display to hold a mouse button on";
        return nullptr;
    }
    if (heldButtons().contains(button)) {
        qCWarning(lcX11) << "mouse button" << button << "is held by this process already";
        return nullptr;
    }
    xcb_connection_t *c = connection->xcb();
    // Not owner events: the button's events go to the root window (to us) even over our own windows.
    const auto cookie = xcb_grab_button_checked(c, 0, connection->root(),
                                                XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE,
                                                XCB_CURSOR_NONE, quint8(button), XCB_MOD_MASK_ANY);
    Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
    if (error) {
        qCWarning(lcX11) << "mouse button" << button << "is held by another client";
        return nullptr;
    }
    auto grab = std::unique_ptr<X11ButtonGrab>(new X11ButtonGrab(button));
    const xcb_query_extension_reply_t *xi = xcb_get_extension_data(c, &xcb_input_id);
    grab->m_xinputOpcode = xi && xi->present ? xi->major_opcode : 0;
    qGuiApp->installNativeEventFilter(grab.get());
    heldButtons().insert(button);
    return grab;
}

X11ButtonGrab::X11ButtonGrab(int button) : m_button(button) {}

X11ButtonGrab::~X11ButtonGrab()
{
    heldButtons().remove(m_button);
    if (!qGuiApp)
        return;
    qGuiApp->removeNativeEventFilter(this);
    if (Connection *connection = Connection::get()) {
        // Waited for: once the grab is gone, the next click reaches the program under the pointer, whatever
        // the order in which the server reads its clients.
        xcb_connection_t *c = connection->xcb();
        const auto cookie = xcb_ungrab_button_checked(c, quint8(m_button), connection->root(), XCB_MOD_MASK_ANY);
        Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
    }
}

bool X11ButtonGrab::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        auto *button = reinterpret_cast<xcb_button_press_event_t *>(event);
        if (button->detail != m_button)
            return false;
        report((event->response_type & 0x7f) == XCB_BUTTON_PRESS, button->time);
        return true;
    }
    case XCB_GE_GENERIC: {
        // Qt reads the pointer of its own windows through XInput 2, so a button that reaches one of them
        // (after the ring took the pointer) comes in that form.
        auto *generic = reinterpret_cast<xcb_ge_generic_event_t *>(event);
        if (!m_xinputOpcode || generic->extension != m_xinputOpcode)
            return false;
        if (generic->event_type != XCB_INPUT_BUTTON_PRESS && generic->event_type != XCB_INPUT_BUTTON_RELEASE)
            return false;
        auto *button = reinterpret_cast<xcb_input_button_press_event_t *>(event);
        if (button->detail != quint32(m_button))
            return false;
        // Qt also listens to the slave devices, which report every press a second time (deviceid = sourceid);
        // only the master device's event counts, and neither reaches Qt.
        if (button->deviceid != button->sourceid)
            report(generic->event_type == XCB_INPUT_BUTTON_PRESS, button->time);
        return true;
    }
    default:
        return false;
    }
}

void X11ButtonGrab::report(bool pressed, xcb_timestamp_t time)
{
    if (Connection *connection = Connection::get())
        connection->noteUserTime(time);
    // A copy: the callback may destroy the grab.
    const auto callback = pressed ? onPressed : onReleased;
    if (callback)
        callback(time);
}

} // namespace platform::x11

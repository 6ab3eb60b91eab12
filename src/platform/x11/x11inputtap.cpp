#include "platform/x11/x11inputtap.h"

#include "platform/inputgrab.h"
#include "platform/x11/logging.h"
#include "platform/registry.h"
#include "platform/x11/x11connection.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QWindow>

#include <xcb/xinput.h>

#include <algorithm>

namespace platform::x11 {

namespace {

xcb_connection_t *connect()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

xcb_window_t rootOf(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Whether this process itself holds the keyboard: the ring's grab, or one of Qt's popups.
bool keyboardHeldByUs()
{
    if (InputGrab *grab = serviceIfInstalled<InputGrab>(); grab && grab->isHeld())
        return true;
    if (!qGuiApp)
        return false;
    const auto windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWindow *w) { return w->type() == Qt::Popup && w->isVisible(); });
}

} // namespace

std::unique_ptr<X11InputTap> X11InputTap::open()
{
    xcb_connection_t *c = connect();
    if (!c) {
        qCWarning(lcX11) << "no display to watch input on";
        return nullptr;
    }
    const xcb_query_extension_reply_t *xi = xcb_get_extension_data(c, &xcb_input_id);
    if (!xi || !xi->present) {
        qCWarning(lcX11) << "the display has no XInput extension; input cannot be watched";
        xcb_disconnect(c);
        return nullptr;
    }
    // Raw events reach the root window whatever other clients grab from XInput 2.1 on.
    Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1)) {
        qCWarning(lcX11) << "the display's XInput is older than 2.1; input cannot be watched";
        xcb_disconnect(c);
        return nullptr;
    }
    struct {
        xcb_input_event_mask_t header;
        uint32_t bits;
    } mask{};
    mask.header.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.header.mask_len = 1;
    mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE
              | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    Reply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, rootOf(c), 1, &mask.header)));
    if (error) {
        qCWarning(lcX11) << "the display refused raw input events; input cannot be watched";
        xcb_disconnect(c);
        return nullptr;
    }
    return std::unique_ptr<X11InputTap>(new X11InputTap(c, xi->major_opcode));
}

X11InputTap::X11InputTap(xcb_connection_t *connection, quint8 xinputOpcode)
    : m_c(connection), m_xinputOpcode(xinputOpcode)
{
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_c), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
    // The replies above may have brought events along, which the socket will not announce again.
    QMetaObject::invokeMethod(m_notifier.get(), [this] { readEvents(); }, Qt::QueuedConnection);
}

X11InputTap::~X11InputTap()
{
    m_notifier.reset();
    xcb_disconnect(m_c);
    if (m_probe)
        xcb_disconnect(m_probe);
}

void X11InputTap::readEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
        Reply<xcb_generic_event_t> owner(event);
        handle(event);
    }
    if (xcb_connection_has_error(m_c) && m_notifier && m_notifier->isEnabled()) {
        qCWarning(lcX11) << "the input tap lost its display connection";
        m_notifier->setEnabled(false);
    }
}

void X11InputTap::handle(const xcb_generic_event_t *event)
{
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
        return;
    const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
    if (generic->extension != m_xinputOpcode)
        return;
    // The four raw events share one layout.
    const auto *raw = reinterpret_cast<const xcb_input_raw_key_press_event_t *>(event);
    switch (generic->event_type) {
    case XCB_INPUT_RAW_KEY_PRESS:
    case XCB_INPUT_RAW_KEY_RELEASE: {
        if (raw->detail > 255)
            return;
        const auto keycode = quint8(raw->detail);
        const bool pressed = generic->event_type == XCB_INPUT_RAW_KEY_PRESS;
        if (pressed && m_down.test(keycode))
            return; // a repeat
        m_down.set(keycode, pressed);
        if (onKey)
            onKey(keycode, pressed, raw->time);
        break;
    }
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE:
        if (onButton)
            onButton(int(raw->detail), generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS, raw->time);
        break;
    default:
        break;
    }
}

bool X11InputTap::keyboardHeldElsewhere()
{
    if (!m_probe)
        m_probe = connect();
    if (!m_probe)
        return false;
    // Trying to grab the keyboard is the only way to learn whether someone holds it; a grab that succeeds
    // is let go at once.
    xcb_generic_error_t *error = nullptr;
    Reply<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(
        m_probe,
        xcb_grab_keyboard(m_probe, 0, rootOf(m_probe), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        &error));
    Reply<xcb_generic_error_t> errorOwner(error);
    if (!reply)
        return false;
    if (reply->status == XCB_GRAB_STATUS_SUCCESS) {
        // Given back before we go on: the server may serve other clients' requests (the ring's own grab,
        // made right after a tap) before a request of ours it has not answered.
        xcb_ungrab_keyboard(m_probe, XCB_CURRENT_TIME);
        Reply<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(m_probe, xcb_get_input_focus(m_probe), nullptr));
        return false;
    }
    // Held: by another program, unless it is our own ring or menu.
    return !keyboardHeldByUs();
}

} // namespace platform::x11

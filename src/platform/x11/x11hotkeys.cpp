#include "platform/x11/x11hotkeys.h"

#include "platform/x11/logging.h"
#include "platform/x11/x11connection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTimer>

#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

namespace platform::x11 {

namespace {
// The lock keys a grab must ignore, and the eight modifier bits of an event's state (the rest are buttons).
constexpr quint16 kLockMask = XCB_MOD_MASK_LOCK;
constexpr quint16 kModifierBits = 0xff;
} // namespace

class X11HotKeys::Grab final : public HotKeyGrab {
public:
    Grab(X11HotKeys &service, quint8 code, quint16 mask, quint16 numLockMask)
        : owner(&service), keycode(code), modifiers(mask), numLock(numLockMask)
    {
    }

    ~Grab() override
    {
        if (owner)
            owner->m_grabs.removeAll(this);
        if (!qGuiApp)
            return;
        if (Connection *connection = Connection::get()) {
            // Waited for: once the object is gone, the combination is free for the next program at once.
            xcb_connection_t *c = connection->xcb();
            QList<xcb_void_cookie_t> cookies;
            for (quint16 variant : variants())
                cookies.append(xcb_ungrab_key_checked(c, keycode, connection->root(), modifiers | variant));
            for (const xcb_void_cookie_t &cookie : std::as_const(cookies))
                Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
        }
    }

    // The lock-key states the grab covers; without a Num Lock modifier only two.
    QList<quint16> variants() const
    {
        if (!numLock)
            return {0, kLockMask};
        return {0, kLockMask, numLock, quint16(kLockMask | numLock)};
    }

    X11HotKeys *owner; // null once the service is gone
    const quint8 keycode;
    const quint16 modifiers;
    const quint16 numLock;
    // Between a press and its release. While held, the press may be moved to one of our own windows (the
    // ring grabs the keyboard when it opens); the repeats and the release then arrive there.
    bool down = false;
    // While down: looks whether the key is still down. When our window gives the keyboard up while the key
    // is held (the ring closed by Esc), the release goes to whichever program has the focus, never to us.
    std::unique_ptr<QTimer> watch;
    // The watch saw the key up and waits for its marker to come back through the event queue.
    bool confirming = false;
};

class X11HotKeys::EventFilter final : public QAbstractNativeEventFilter {
public:
    explicit EventFilter(X11HotKeys &owner) : m_owner(owner) {}

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        const quint8 kind = event->response_type & 0x7f;
        if (kind == XCB_CLIENT_MESSAGE) {
            auto *sent = reinterpret_cast<xcb_client_message_event_t *>(event);
            if (sent->window != m_owner.m_marker || sent->window == XCB_WINDOW_NONE)
                return false;
            m_owner.confirmRelease(quint8(sent->data.data32[0]));
            return true;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
        return m_owner.dispatch(kind == XCB_KEY_PRESS, key->detail, key->state, key->event, key->time);
    }

private:
    X11HotKeys &m_owner;
};

X11HotKeys::X11HotKeys(KeyMap &keys) : m_keys(keys) {}

X11HotKeys::~X11HotKeys()
{
    if (m_filter && qGuiApp)
        qGuiApp->removeNativeEventFilter(m_filter.get());
    // A grab that outlives the service still gives its combination back when it goes, but hears nothing more.
    for (Grab *grab : std::as_const(m_grabs))
        grab->owner = nullptr;
    if (m_marker != XCB_WINDOW_NONE && qGuiApp) {
        if (Connection *connection = Connection::get())
            xcb_destroy_window(connection->xcb(), m_marker);
    }
}

HotKeyResult X11HotKeys::grab(int virtualKeyCode, quint32 storedModifiers)
{
    Connection *connection = Connection::get();
    if (!connection) {
        qCWarning(lcX11) << "no display for a hot key";
        return {nullptr, HotKeyRefusal::unavailable};
    }
    const KeyboardMap map = m_keys.current();
    const auto keycode = map.keycodeForVirtualKey(virtualKeyCode);
    if (!keycode) {
        qCWarning(lcX11) << "no key for the key code" << virtualKeyCode;
        return {nullptr, HotKeyRefusal::noSuchKey};
    }
    const quint16 modifiers = map.xModifiers(storedModifiers);

    // The server lets one client grab a combination twice; this process holds each one once.
    for (const Grab *held : std::as_const(m_grabs)) {
        if (held->keycode == *keycode && held->modifiers == modifiers) {
            qCWarning(lcX11) << "this process already holds keycode" << *keycode << "with modifiers" << modifiers;
            return {nullptr, HotKeyRefusal::taken};
        }
    }

    xcb_connection_t *c = connection->xcb();
    auto grab = std::make_unique<Grab>(*this, *keycode, modifiers, map.numLockMask());
    QList<xcb_void_cookie_t> cookies;
    for (quint16 variant : grab->variants()) {
        // Not owner events: the keys go to the root window (to us) even when one of our windows has focus.
        cookies.append(xcb_grab_key_checked(c, 0, connection->root(), modifiers | variant, *keycode,
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    std::optional<HotKeyRefusal> refusal;
    for (const xcb_void_cookie_t &cookie : std::as_const(cookies)) {
        Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
        if (error && !refusal)
            refusal = error->error_code == XCB_ACCESS ? HotKeyRefusal::taken : HotKeyRefusal::noSuchKey;
    }
    if (refusal) {
        qCWarning(lcX11) << "keycode" << *keycode << "with modifiers" << modifiers
                      << (*refusal == HotKeyRefusal::taken ? "is held by another client" : "cannot be grabbed");
        // Gives back the variants that did succeed (ungrabbing one we never held does nothing).
        return {nullptr, *refusal};
    }

    if (!m_filter) {
        m_filter = std::make_unique<EventFilter>(*this);
        qGuiApp->installNativeEventFilter(m_filter.get());
    }
    enableDetectableRepeat();
    m_grabs.append(grab.get());
    return {std::move(grab), HotKeyRefusal::unavailable};
}

void X11HotKeys::enableDetectableRepeat()
{
    if (m_detectableRepeat)
        return;
    Connection *connection = Connection::get();
    if (!connection)
        return;
    // A held key repeats as presses alone instead of release-press pairs, so a hold is one press and one
    // release. (Qt then no longer marks its own key repeats as such; nothing of ours relies on that mark.)
    xcb_connection_t *c = connection->xcb();
    const auto cookie = xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD,
                                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
    xcb_generic_error_t *error = nullptr;
    Reply<xcb_xkb_per_client_flags_reply_t> reply(xcb_xkb_per_client_flags_reply(c, cookie, &error));
    Reply<xcb_generic_error_t> errorOwner(error);
    m_detectableRepeat = reply && (reply->value & XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT);
    if (!m_detectableRepeat)
        qCWarning(lcX11) << "the display does not report key repeats apart; a held hot key repeats its release";
}

void X11HotKeys::watchRelease(Grab &grab)
{
    if (grab.watch)
        return;
    grab.watch = std::make_unique<QTimer>();
    grab.watch->setInterval(releaseWatchMs);
    // The timer belongs to the grab and goes with it; a grab that outlived the service hears nothing more.
    QObject::connect(grab.watch.get(), &QTimer::timeout, [this, grabbed = &grab] {
        Connection *connection = Connection::get();
        if (!connection || !grabbed->owner || !grabbed->down || grabbed->confirming)
            return;
        if (!isUp(grabbed->keycode))
            return;
        // Up. Its release may still be on its way to us, behind repeats of its press: a marker sent to
        // ourselves comes back after every event the server sent before it, and only then is the release
        // taken as gone elsewhere.
        xcb_connection_t *c = connection->xcb();
        if (m_marker == XCB_WINDOW_NONE) {
            m_marker = xcb_generate_id(c);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, m_marker, connection->root(), -1, -1, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        }
        xcb_client_message_event_t marker{};
        marker.response_type = XCB_CLIENT_MESSAGE;
        marker.format = 32;
        marker.window = m_marker;
        marker.type = XCB_ATOM_INTEGER;
        marker.data.data32[0] = grabbed->keycode;
        // No event mask: the event goes to the window's creator, this process.
        xcb_send_event(c, 0, m_marker, 0, reinterpret_cast<const char *>(&marker));
        xcb_flush(c);
        grabbed->confirming = true;
    });
    grab.watch->start();
}

bool X11HotKeys::isUp(quint8 keycode)
{
    Connection *connection = Connection::get();
    if (!connection)
        return false;
    xcb_connection_t *c = connection->xcb();
    Reply<xcb_query_keymap_reply_t> keys(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    return keys && !(keys->keys[keycode / 8] & (1u << (keycode % 8)));
}

void X11HotKeys::confirmRelease(quint8 keycode)
{
    for (Grab *grab : std::as_const(m_grabs)) {
        if (grab->keycode != keycode || !grab->confirming)
            continue;
        grab->confirming = false;
        // Every event sent before the marker has been read: a release among them has ended the hold already.
        if (!grab->down || !isUp(keycode))
            return;
        // Up, and its release went elsewhere: released now, at a time we do not know.
        grab->down = false;
        const auto callback = grab->onReleased;
        grab->watch.reset();
        if (callback)
            callback(0);
        return;
    }
}

bool X11HotKeys::dispatch(bool press, quint8 keycode, quint16 state, quint32 window, quint32 time)
{
    Connection *connection = Connection::get();
    if (!connection)
        return false;
    for (Grab *grab : std::as_const(m_grabs)) {
        if (grab->keycode != keycode)
            continue;
        const bool onRoot = window == connection->root();
        const quint16 held = state & kModifierBits & ~(kLockMask | grab->numLock);
        if (press) {
            // The passive grab sends the combination to the root window. While one of our windows holds the
            // keyboard (the open ring), the grab cannot start and the press arrives at that window instead;
            // it is still the hot key.
            if (held != grab->modifiers && !grab->down)
                continue;
            grab->down = true;
            watchRelease(*grab);
        } else {
            if (!onRoot && !grab->down)
                continue;
            // Reported already by the watch, which saw the key up before this event was read.
            if (!grab->down)
                return true;
            grab->down = false;
            grab->confirming = false;
            grab->watch.reset();
        }
        connection->noteUserTime(time);
        // A copy: the callback may destroy the grab.
        const auto callback = press ? grab->onPressed : grab->onReleased;
        if (callback)
            callback(time);
        return true;
    }
    return false;
}

} // namespace platform::x11

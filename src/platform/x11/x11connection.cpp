/*
 * Wraps Qt's own xcb connection in one shared object that interns atoms, reads properties, sends
 * messages to the window manager and remembers the time of the latest user input.
 * Connection::get() builds it on demand: the constructor interns the atoms, the event filter is
 * installed, and only then is the pointer published to other threads. A property read is split
 * into a request and a reply, so a caller can send several requests before waiting for the first.
 * The reply is copied into a Property, whose accessors refuse a wrong type or format. The decode
 * functions at the end work on plain bytes and need no connection.
 */
#include "platform/x11/x11connection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <atomic>
#include <cstring>
#include <mutex>

#include <xcb/xinput.h>

namespace platform::x11 {

namespace {

// Indexed by the value of Atom, so both lists must keep the same order: WM_STATE is entry 1 here
// and value 1 there. The assertion below compares only the lengths; two swapped names would
// compile and give callers the wrong atoms.
constexpr const char *atomNames[] = {
    "UTF8_STRING",
    "WM_STATE",
    "WM_CHANGE_STATE",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_CLIENT_LIST",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_ACTIVE_WINDOW",
    "_NET_NUMBER_OF_DESKTOPS",
    "_NET_CURRENT_DESKTOP",
    "_NET_DESKTOP_NAMES",
    "_NET_WM_NAME",
    "_NET_WM_ICON",
    "_NET_WM_PID",
    "_NET_WM_DESKTOP",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_SPLASH",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_MODAL",
    "_NET_WM_WINDOW_OPACITY",
    "_NET_FRAME_EXTENTS",
    "_NET_WM_ALLOWED_ACTIONS",
    "_NET_WM_ACTION_CLOSE",
    "_NET_MOVERESIZE_WINDOW",
    "_NET_CLOSE_WINDOW",
    "_XROOTPMAP_ID",
};
static_assert(std::size(atomNames) == size_t(Atom::Count));

// Shared by the event filter and noteUserTime(). XCB_CURRENT_TIME (0) stands for "no input seen
// yet". Relaxed order is enough because no other data is published together with the value.
std::atomic<xcb_timestamp_t> lastUserTime{XCB_CURRENT_TIME};

void note(xcb_timestamp_t time)
{
    // Server time wraps after 49 days; a later event simply replaces an earlier one.
    if (time != XCB_CURRENT_TIME)
        lastUserTime.store(time, std::memory_order_relaxed);
}

// Watches the events Qt reads for the times of user input, which activation requests must carry so that
// the window manager's focus-stealing prevention accepts them.
class UserTimeFilter final : public QAbstractNativeEventFilter {
public:
    explicit UserTimeFilter(xcb_connection_t *c)
    {
        // The server assigns extension opcodes at run time, so XInput's must be looked up. xcb
        // keeps ownership of this reply; it must not be freed. Opcode 0 marks a missing extension,
        // as extension opcodes start at 128.
        const xcb_query_extension_reply_t *xi = xcb_get_extension_data(c, &xcb_input_id);
        m_xinputOpcode = xi && xi->present ? xi->major_opcode : 0;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        // The top bit marks events that a client sent with SendEvent; masking it lets those count
        // too: 0x82 becomes 2, a key press.
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            note(reinterpret_cast<xcb_key_press_event_t *>(event)->time);
            break;
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
            note(reinterpret_cast<xcb_button_press_event_t *>(event)->time);
            break;
        case XCB_GE_GENERIC: {
            auto *generic = reinterpret_cast<xcb_ge_generic_event_t *>(event);
            // Extensions share this one response type, so the event numbers below mean XInput
            // events only after the opcode has matched.
            if (m_xinputOpcode == 0 || generic->extension != m_xinputOpcode)
                break;
            switch (generic->event_type) {
            case XCB_INPUT_KEY_PRESS:
            case XCB_INPUT_KEY_RELEASE:
            case XCB_INPUT_BUTTON_PRESS:
            case XCB_INPUT_BUTTON_RELEASE:
            case XCB_INPUT_RAW_KEY_PRESS:
            case XCB_INPUT_RAW_KEY_RELEASE:
            case XCB_INPUT_RAW_BUTTON_PRESS:
            case XCB_INPUT_RAW_BUTTON_RELEASE: {
                // Every XInput 2 device event has its time right after the device id (offset 12).
                xcb_timestamp_t time;
                // The fields before the time take 1 + 1 + 2 + 4 + 2 + 2 = 12 bytes. Copying from
                // there serves device and raw events alike, although their structures differ
                // further on.
                std::memcpy(&time, reinterpret_cast<const char *>(event) + 12, sizeof time);
                note(time);
                break;
            }
            default:
                break;
            }
            break;
        }
        default:
            break;
        }
        // The filter only observes: returning true would keep the event from Qt.
        return false;
    }

private:
    quint8 m_xinputOpcode = 0;
};

} // namespace

// An empty property of the right type and format gives an empty list, not none. Twelve bytes give
// three values.
std::optional<QList<quint32>> Property::cardinals(xcb_atom_t expectedType) const
{
    if (type != expectedType || format != 32 || data.size() % 4 != 0)
        return std::nullopt;
    QList<quint32> values(data.size() / 4);
    if (!values.isEmpty())
        std::memcpy(values.data(), data.constData(), size_t(data.size()));
    return values;
}

std::optional<quint32> Property::cardinal(xcb_atom_t expectedType) const
{
    const auto values = cardinals(expectedType);
    if (!values || values->isEmpty())
        return std::nullopt;
    return values->first();
}

std::optional<QByteArray> Property::bytes(xcb_atom_t expectedType) const
{
    if (type != expectedType || format != 8)
        return std::nullopt;
    return data;
}

Connection *Connection::get()
{
    // Made on first use once the application object exists; Qt's connection lives as long as that object.
    // Asked for before then (or off the xcb platform), the answer is null and the next call tries again.
    static std::atomic<Connection *> instance{nullptr};
    static std::mutex creating;
    // Pairs with the release store below: a thread that sees the pointer also sees the filled atom
    // table.
    if (Connection *c = instance.load(std::memory_order_acquire))
        return c;
    std::lock_guard lock(creating);
    // Another thread may have finished the work while this one waited for the lock, which already
    // gives the needed ordering.
    if (Connection *c = instance.load(std::memory_order_relaxed))
        return c;
    auto *app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!app || !app->connection())
        return nullptr;
    xcb_connection_t *x = app->connection();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
    // With no screen left in the iterator, its data must not be read. Otherwise the first screen's
    // root is used.
    if (!screens.rem)
        return nullptr;
    auto *connection = new Connection(x, screens.data->root);
    qGuiApp->installNativeEventFilter(new UserTimeFilter(x));
    instance.store(connection, std::memory_order_release);
    return connection;
}

Connection::Connection(xcb_connection_t *connection, xcb_window_t root) : m_xcb(connection), m_root(root)
{
    internAtoms();
}

// Sends all 34 requests before reading the first reply, which costs about one round trip instead
// of 34. An atom whose reply fails becomes XCB_ATOM_NONE.
void Connection::internAtoms()
{
    std::array<xcb_intern_atom_cookie_t, size_t(Atom::Count)> cookies;
    for (size_t i = 0; i < cookies.size(); ++i)
        cookies[i] = xcb_intern_atom(m_xcb, 0, quint16(std::strlen(atomNames[i])), atomNames[i]);
    for (size_t i = 0; i < cookies.size(); ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_xcb, cookies[i], nullptr));
        m_atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
}

bool Connection::isReachable() const
{
    // Reads the error state that xcb keeps locally and sends nothing, so a lost server shows only
    // once xcb has run into the failure.
    return xcb_connection_has_error(m_xcb) == 0;
}

xcb_get_property_cookie_t Connection::requestProperty(xcb_window_t window, xcb_atom_t property, quint32 longLength)
{
    // Any type is accepted here because the Property accessors check it later. The property is not
    // deleted by the read. The default length of 65536 units caps an answer at 262144 bytes; the
    // rest is cut off.
    return xcb_get_property(m_xcb, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longLength);
}

std::optional<Property> Connection::property(xcb_get_property_cookie_t cookie)
{
    xcb_generic_error_t *error = nullptr;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_xcb, cookie, &error));
    Reply<xcb_generic_error_t> errorOwner(error);
    // The server reports a property that does not exist with type none and no error. One that
    // exists but is empty still yields a Property, with empty data.
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    Property p;
    p.type = reply->type;
    p.format = reply->format;
    const int length = xcb_get_property_value_length(reply.get());
    if (length > 0)
        p.data = QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
    return p;
}

bool Connection::sendToRoot(xcb_window_t window, xcb_atom_t type, const std::array<quint32, 5> &data)
{
    // Zeroed first, so fields left unset below do not carry stray memory to the server.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (size_t i = 0; i < data.size(); ++i)
        event.data.data32[i] = data[i];
    // The mask that EWMH asks for, so that the window manager's redirect on the root window receives it.
    const auto cookie = xcb_send_event_checked(
        m_xcb, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&event));
    // Waits for the server's verdict. Success means that the server took the message, not that a
    // window manager acted on it.
    Reply<xcb_generic_error_t> error(xcb_request_check(m_xcb, cookie));
    return !error;
}

bool Connection::exists(xcb_window_t window)
{
    if (window == XCB_WINDOW_NONE)
        return false;
    Reply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(m_xcb, xcb_get_geometry(m_xcb, window), nullptr));
    return reply != nullptr;
}

std::optional<xcb_window_t> Connection::windowManagerCheck()
{
    // EWMH: the root's _NET_SUPPORTING_WM_CHECK names a child window that carries the same property
    // pointing at itself; a stale value left by a window manager that died fails the second test.
    const auto onRoot = property(m_root, atom(Atom::NET_SUPPORTING_WM_CHECK));
    const auto check = onRoot ? onRoot->cardinal(XCB_ATOM_WINDOW) : std::nullopt;
    if (!check)
        return std::nullopt;
    const auto onChild = property(*check, atom(Atom::NET_SUPPORTING_WM_CHECK));
    // Comparing the optionals also rejects a child whose property has the wrong type, since none
    // differs from a present id.
    if (!onChild || onChild->cardinal(XCB_ATOM_WINDOW) != check)
        return std::nullopt;
    return *check;
}

xcb_timestamp_t Connection::userTime() const
{
    return lastUserTime.load(std::memory_order_relaxed);
}

void Connection::noteUserTime(xcb_timestamp_t time)
{
    note(time);
}

void Connection::watchRootProperties()
{
    if (m_watchingRoot)
        return;
    // Qt has its own event mask on the root window of this very connection: add to it, never replace it.
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_xcb, xcb_get_window_attributes(m_xcb, m_root), nullptr));
    // your_event_mask holds this client's own selection; the masks of other clients are separate
    // and stay untouched.
    const quint32 mask = (attributes ? quint32(attributes->your_event_mask) : 0u) | quint32(XCB_EVENT_MASK_PROPERTY_CHANGE);
    xcb_change_window_attributes(m_xcb, m_root, XCB_CW_EVENT_MASK, &mask);
    // No reply is awaited here, so without the flush the request could sit in xcb's output buffer.
    xcb_flush(m_xcb);
    m_watchingRoot = true;
}

QString decodeText(const QByteArray &bytes, bool utf8)
{
    QByteArray text = bytes;
    // Removes every trailing NUL, so "ab\0\0" gives "ab"; a NUL inside the text stays.
    while (text.endsWith('\0'))
        text.chop(1);
    return utf8 ? QString::fromUtf8(text) : QString::fromLatin1(text);
}

std::optional<std::pair<QString, QString>> decodeWmClass(const QByteArray &bytes)
{
    // ICCCM: "instance\0class\0"; a missing final NUL is tolerated, a missing second string is not.
    const qsizetype firstEnd = bytes.indexOf('\0');
    // For "xterm\0XTerm\0" the first NUL is at 5 and the second at 11, so the class is the 5 bytes
    // from 6. "xterm\0" is refused, as nothing follows its NUL.
    if (firstEnd < 0 || firstEnd + 1 >= bytes.size())
        return std::nullopt;
    qsizetype secondEnd = bytes.indexOf('\0', firstEnd + 1);
    if (secondEnd < 0)
        secondEnd = bytes.size();
    return std::pair{QString::fromLatin1(bytes.left(firstEnd)),
                     QString::fromLatin1(bytes.mid(firstEnd + 1, secondEnd - firstEnd - 1))};
}

QStringList decodeStringList(const QByteArray &bytes)
{
    QStringList list;
    if (bytes.isEmpty())
        return list;
    QByteArray text = bytes;
    // Only one NUL is cut, so empty names keep their position: "a\0\0b\0" gives "a", "" and "b".
    if (text.endsWith('\0'))
        text.chop(1);
    for (const QByteArray &part : text.split('\0'))
        list << QString::fromUtf8(part);
    return list;
}

} // namespace platform::x11

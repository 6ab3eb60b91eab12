/*
 * Reads the server's key and modifier tables into a KeyboardMap and keeps it until a change is
 * announced. current() answers from the cache and calls read() when that is empty. The first
 * read() with a connection also installs the ChangeFilter, which empties the cache on a change
 * notice, so that the next current() reads afresh. A failed read is not cached: the caller gets
 * the standard map and the next call tries again.
 */
#include "platform/x11/x11keymap.h"

#include "platform/x11/logging.h"
#include "platform/x11/x11connection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

// xkb.h names a struct member "explicit"; keep the keyword out of its way.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

namespace platform::x11 {

// Drops the cached map when the server says the map changed. Qt's connection speaks XKB, so the server
// tells it through XKB's map and new-keyboard notices (which Qt asked for); the core notice covers servers
// without XKB.
class X11KeyMap::ChangeFilter final : public QAbstractNativeEventFilter {
public:
    ChangeFilter(X11KeyMap &owner, xcb_connection_t *c) : m_owner(owner)
    {
        const xcb_query_extension_reply_t *xkb = xcb_get_extension_data(c, &xcb_xkb_id);
        // 0 stands for no XKB. It cannot clash with a real value, because extension events are
        // numbered from 64.
        m_xkbFirstEvent = xkb && xkb->present ? xkb->first_event : 0;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        const quint8 kind = event->response_type & 0x7f;
        if (kind == XCB_MAPPING_NOTIFY) {
            m_owner.m_cached.reset();
        } else if (m_xkbFirstEvent && kind == m_xkbFirstEvent) {
            // Every XKB event carries its own kind in the second byte.
            const quint8 xkbKind = reinterpret_cast<const quint8 *>(event)[1];
            if (xkbKind == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbKind == XCB_XKB_MAP_NOTIFY)
                m_owner.m_cached.reset();
        }
        // The filter just listens: Qt must still receive these notices to update its own keyboard
        // map.
        return false;
    }

private:
    X11KeyMap &m_owner;
    quint8 m_xkbFirstEvent = 0;
};

X11KeyMap::X11KeyMap() = default;

X11KeyMap::~X11KeyMap()
{
    // The filter holds a reference to this object, so it must leave the application's list before
    // both go away.
    if (m_filter && qGuiApp)
        qGuiApp->removeNativeEventFilter(m_filter.get());
}

KeyboardMap X11KeyMap::current()
{
    if (!m_cached)
        m_cached = read();
    return m_cached ? *m_cached : KeyboardMap::standard();
}

std::optional<KeyboardMap> X11KeyMap::read()
{
    Connection *connection = Connection::get();
    if (!connection)
        return std::nullopt;
    xcb_connection_t *c = connection->xcb();
    // Installed before the tables are requested: if the map changes during the read, the notice is
    // dispatched afterwards and still drops the outdated copy.
    if (!m_filter) {
        m_filter = std::make_unique<ChangeFilter>(*this, c);
        qGuiApp->installNativeEventFilter(m_filter.get());
    }
    const xcb_setup_t *setup = xcb_get_setup(c);
    const quint8 first = setup->min_keycode;
    // Keycodes lie between 8 and 255, so the count is at most 255 - 8 + 1 = 248 and fits in 8
    // bits.
    const quint8 count = quint8(setup->max_keycode - setup->min_keycode + 1);
    // Both requests are sent before either reply is awaited, which costs one round trip instead of
    // two.
    const auto keysCookie = xcb_get_keyboard_mapping(c, first, count);
    const auto modifiersCookie = xcb_get_modifier_mapping(c);
    Reply<xcb_get_keyboard_mapping_reply_t> keys(xcb_get_keyboard_mapping_reply(c, keysCookie, nullptr));
    Reply<xcb_get_modifier_mapping_reply_t> modifiers(xcb_get_modifier_mapping_reply(c, modifiersCookie, nullptr));
    if (!keys || !modifiers) {
        qCWarning(lcX11) << "the keyboard map could not be read; using the standard map";
        return std::nullopt;
    }

    // The keysyms come as one flat run, keysyms_per_keycode for each keycode from `first` on. With
    // 7 per keycode and a first keycode of 8, those of keycode 10 start at index 14.
    const int length = xcb_get_keyboard_mapping_keysyms_length(keys.get());
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(keys.get());
    QList<quint32> keysyms(syms, syms + length);

    std::array<QList<quint8>, 8> rows;
    const int perModifier = modifiers->keycodes_per_modifier;
    const int rowLength = xcb_get_modifier_mapping_keycodes_length(modifiers.get());
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    // The rows are Shift, Lock, Control and Mod1 to Mod5, each perModifier long; with 4 per row,
    // Control's keycodes start at index 8. A keycode of 0 marks an unused slot and is skipped.
    for (int row = 0; row < 8; ++row) {
        for (int i = 0; i < perModifier && row * perModifier + i < rowLength; ++i) {
            if (const xcb_keycode_t code = codes[row * perModifier + i])
                rows[row].append(code);
        }
    }
    return KeyboardMap(first, keys->keysyms_per_keycode, std::move(keysyms), std::move(rows));
}

} // namespace platform::x11

/*
 * Plays keys, buttons and pointer motion through XTest, and types characters that the keyboard map
 * may have no key for. Events go out through fake(); keyEvent() and button() also record what is
 * down, so that releaseAll(), which the destructor runs too, can let it go. For a character
 * without a key, type() has keyFor() assign it to an empty keycode, and releaseAll() empties those
 * keycodes again. A result of true means that a request was sent, not that the server accepted it.
 */
#include "platform/x11/x11syntheticinput.h"

#include "platform/keymap.h"
#include "platform/modifierflags.h"
#include "platform/x11/logging.h"
#include "platform/x11/x11connection.h"

#include <xcb/xtest.h>

#include <algorithm>
#include <cmath>

namespace platform::x11 {

namespace {

// Keysyms of the modifier keys the flags stand for (left-hand keys).
constexpr quint32 shiftL = 0xffe1, controlL = 0xffe3, altL = 0xffe9, superL = 0xffeb;
// Right-hand keys are recognised as modifiers when held, but key() presses the left-hand ones when
// it has to add a modifier itself.
constexpr quint32 shiftR = 0xffe2, controlR = 0xffe4, altR = 0xffea, superR = 0xffec;

// The flag that a modifier keysym drives; 0 for another key.
quint32 flagOfModifier(quint32 keysym)
{
    switch (keysym) {
    case shiftL: case shiftR: return quint32(Modifier::shift);
    case controlL: case controlR: return quint32(Modifier::control);
    case altL: case altR: return quint32(Modifier::option);
    case superL: case superR: return quint32(Modifier::command);
    default: return 0;
    }
}

// The keysym of a code point: Latin-1 characters are their own keysym, the rest the Unicode keysym range.
quint32 keysymOf(char32_t codePoint)
{
    if ((codePoint >= 0x20 && codePoint <= 0x7e) || (codePoint >= 0xa0 && codePoint <= 0xff))
        return quint32(codePoint);
    // The euro sign, U+20AC, becomes 0x010020ac, while e with an acute accent, U+00E9, stays 0xe9.
    return 0x01000000u | quint32(codePoint);
}

qint16 clamp16(double v)
{
    return qint16(std::clamp(std::lround(v), -32768L, 32767L));
}

} // namespace

X11SyntheticInput::X11SyntheticInput(KeyMap &keys) : m_keys(keys) {}

X11SyntheticInput::~X11SyntheticInput()
{
    releaseAll();
}

bool X11SyntheticInput::isAvailable()
{
    Connection *c = Connection::get();
    if (!c)
        return false;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c->xcb(), &xcb_test_id);
    return extension && extension->present;
}

bool X11SyntheticInput::fake(quint8 type, quint8 detail, geo::Point point)
{
    Connection *c = Connection::get();
    if (!c) {
        qCWarning(lcX11) << "no X connection for synthetic input";
        return false;
    }
    // The point counts for motion alone; XTest ignores it for keys and buttons. It is taken as
    // root-window pixels, with y not flipped as X11PointerControl does. Detail 0 makes a motion
    // absolute.
    xcb_test_fake_input(c->xcb(), type, detail, XCB_CURRENT_TIME, c->root(), clamp16(point.x), clamp16(point.y), 0);
    xcb_flush(c->xcb());
    return true;
}

bool X11SyntheticInput::move(geo::Point point)
{
    return fake(XCB_MOTION_NOTIFY, 0, point);
}

bool X11SyntheticInput::button(Button b, bool down, geo::Point point)
{
    const int number = b == Button::left ? 1 : b == Button::middle ? 2 : 3;
    // A button event acts wherever the pointer is, so the pointer has to arrive first. When the
    // move fails, the record of held buttons stays as it was.
    if (!move(point))
        return false;
    if (down)
        m_heldButtons.insert(number);
    else
        m_heldButtons.remove(number);
    return fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, quint8(number));
}

bool X11SyntheticInput::keyEvent(quint8 keycode, bool down)
{
    // The set holds a key once however often it is pressed, so a single release clears it, as it
    // does on the server.
    if (down)
        m_heldKeys.insert(keycode);
    else
        m_heldKeys.remove(keycode);
    return fake(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode);
}

bool X11SyntheticInput::key(int virtualKeyCode, bool down, quint32 flags)
{
    const KeyboardMap map = m_keys.current();
    const std::optional<quint8> keycode = map.keycodeForVirtualKey(virtualKeyCode);
    if (!keycode) {
        qCWarning(lcX11) << "no key for virtual key code" << virtualKeyCode;
        return false;
    }
    // For a modifier key, the flag it drives itself. That flag is left out of the adding and
    // removing below, or pressing Shift with the shift flag set would press Shift twice.
    const quint32 ownFlag = flagOfModifier(map.keysym(*keycode, 0));
    // The modifiers held now: keys this object pressed, by the flag each drives.
    quint32 held = 0;
    for (quint8 k : std::as_const(m_heldKeys))
        held |= flagOfModifier(map.keysym(k, 0));
    // `flags` is the full set wanted for this key. With command alone, the press sends Super down,
    // then the key; the release sends the key up, then Super.
    const quint32 wanted = flags & relevantModifierBits;
    // Modifiers pressed for an earlier key's flags that this key does not want go up first.
    for (qsizetype i = m_implicit.size() - 1; i >= 0; --i) {
        // Walking from the end keeps removeAt() from shifting entries that are still to be
        // visited.
        const quint32 flag = flagOfModifier(map.keysym(m_implicit[i], 0));
        if (!(wanted & flag) && flag != ownFlag) {
            keyEvent(m_implicit[i], false);
            held &= ~flag;
            m_implicit.removeAt(i);
        }
    }
    if (down) {
        const std::pair<quint32, quint32> modifiers[] = {{quint32(Modifier::shift), shiftL},
                                                         {quint32(Modifier::control), controlL},
                                                         {quint32(Modifier::option), altL},
                                                         {quint32(Modifier::command), superL}};
        for (const auto &[flag, sym] : modifiers) {
            // A modifier already held, by an explicit press or for an earlier key, is not pressed
            // again and not added to m_implicit, so this key's release does not let go of one the
            // caller pressed.
            if (!(wanted & flag) || (held & flag) || flag == ownFlag)
                continue;
            if (const std::optional<quint8> k = map.keycode(sym)) {
                keyEvent(*k, true);
                m_implicit.append(*k);
            }
        }
    }
    const bool posted = keyEvent(*keycode, down);
    // Releasing a modifier key leaves the implicit ones down, since another key may still need
    // them.
    if (!down && !ownFlag) {
        // The modifiers this key needed are let go with it.
        for (qsizetype i = m_implicit.size() - 1; i >= 0; --i)
            keyEvent(m_implicit[i], false);
        m_implicit.clear();
    }
    return posted;
}

std::optional<std::pair<quint8, bool>> X11SyntheticInput::keyFor(quint32 keysym)
{
    const KeyboardMap map = m_keys.current();
    // The second value tells whether Shift is needed: a keysym found in the key's first column is
    // typed plain, another one with Shift. For a key with a and A, that is false for a and true
    // for A.
    if (const std::optional<quint8> k = map.keycode(keysym))
        return std::pair<quint8, bool>{*k, map.keysym(*k, 0) != keysym};
    // The map may still be the cached one from before the remapping, until Qt has dispatched the
    // server's notice, so this object's own table is asked too.
    if (const auto known = m_remapped.constFind(keysym); known != m_remapped.cend())
        return std::pair<quint8, bool>{*known, false};
    Connection *c = Connection::get();
    if (!c)
        return std::nullopt;
    const xcb_setup_t *setup = xcb_get_setup(c->xcb());
    // A keycode that types nothing and that this object has not handed out yet; when every spare one is
    // taken, the oldest is reused (its character was typed long ago).
    std::optional<quint8> spare;
    // Searches from the highest keycode down and takes a key as empty when its first eight columns
    // are 0. m_spares is checked as well, because an outdated map would still show a key in use as
    // empty.
    for (int k = setup->max_keycode; k >= setup->min_keycode && !spare; --k) {
        bool empty = true;
        for (int column = 0; column < 8 && empty; ++column)
            empty = map.keysym(quint8(k), column) == 0;
        if (empty && !m_spares.contains(quint8(k)))
            spare = quint8(k);
    }
    if (!spare && !m_spares.isEmpty()) {
        spare = m_spares.takeFirst();
        // The reused keycode's old keysym must be forgotten, or a later request for it would find
        // this key and type the new character. New spares are appended, so the first in the list
        // is the oldest.
        for (auto it = m_remapped.begin(); it != m_remapped.end();) {
            if (*it == *spare)
                it = m_remapped.erase(it);
            else
                ++it;
        }
    }
    if (!spare)
        return std::nullopt;
    // Two columns, plain and shifted, both typing the character.
    const xcb_keysym_t syms[2] = {keysym, keysym};
    xcb_change_keyboard_mapping(c->xcb(), 1, *spare, 2, syms);
    xcb_flush(c->xcb());
    m_spares.append(*spare);
    m_remapped.insert(keysym, *spare);
    return std::pair<quint8, bool>{*spare, false};
}

bool X11SyntheticInput::type(const QString &grapheme)
{
    const KeyboardMap map = m_keys.current();
    const std::optional<quint8> shift = map.keycode(shiftL);
    bool posted = false;
    // Going by code points keeps a character outside the 16-bit range whole, where QString stores
    // it as two units. A combining sequence is typed as several keys.
    for (char32_t codePoint : grapheme.toUcs4()) {
        const std::optional<std::pair<quint8, bool>> key = keyFor(keysymOf(codePoint));
        if (!key) {
            qCWarning(lcX11) << "no key can type" << QString::fromUcs4(&codePoint, 1);
            continue;
        }
        // Shift surrounds the single key: for A the events are Shift down, key down, key up, Shift
        // up. Without a Shift key in the map, the key is sent plain.
        const bool shifted = key->second && shift;
        if (shifted)
            keyEvent(*shift, true);
        posted = keyEvent(key->first, true) && keyEvent(key->first, false);
        if (shifted)
            keyEvent(*shift, false);
    }
    return posted;
}

void X11SyntheticInput::releaseAll()
{
    // Loops over a copy, because keyEvent() removes each key from m_heldKeys. Implicit modifiers
    // are in that set too and go up here, so their list just needs clearing.
    for (quint8 k : QSet<quint8>(m_heldKeys))
        keyEvent(k, false);
    m_implicit.clear();
    // Sent straight through fake() instead of button(), which would move the pointer first; the
    // set is therefore cleared by hand.
    for (int b : QSet<int>(m_heldButtons))
        fake(XCB_BUTTON_RELEASE, quint8(b));
    m_heldButtons.clear();
    Connection *c = Connection::get();
    if (c && !m_spares.isEmpty()) {
        // Gives the borrowed keycodes back as empty, after the keys are up, so that a release is
        // not sent for a key whose symbol is already gone.
        const xcb_keysym_t none[2] = {0, 0};
        for (quint8 k : std::as_const(m_spares))
            xcb_change_keyboard_mapping(c->xcb(), 1, k, 2, none);
        xcb_flush(c->xcb());
    }
    m_spares.clear();
    m_remapped.clear();
}

} // namespace platform::x11

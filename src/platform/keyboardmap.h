#pragma once

#include "platform/modifierflags.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace platform {

// The keyboard map of the display at one moment: the keysyms of every keycode (the core map, whose first
// two columns are the first group's plain and shifted levels) and which keys drive each of the eight X
// modifiers (Shift, Lock, Control, Mod1…Mod5). It translates between the stored key codes and masks and
// the display's keycodes and modifier masks, through the table of keycodes.h. A plain value: copies are
// independent and nothing here talks to the display.
class KeyboardMap final {
public:
    KeyboardMap() = default;
    // `keysyms` holds `keysymsPerKeycode` entries per keycode, from `minKeycode` up; `modifierRows` the
    // keycodes of each X modifier (0 entries are ignored).
    KeyboardMap(quint8 minKeycode, int keysymsPerKeycode, QList<quint32> keysyms,
                std::array<QList<quint8>, 8> modifierRows);

    // A US layout on the keycodes of a standard PC keyboard, with the usual modifier rows (Alt on Mod1,
    // Num Lock on Mod2, Super on Mod4): what Xvfb and most PCs start with.
    static KeyboardMap standard();

    // The keysym in `column` of `keycode`; 0 (no symbol) outside the map.
    quint32 keysym(quint8 keycode, int column) const;
    // The keycode that types `keysym` in the first group, plain level first, then shifted; the lowest such
    // keycode wins. None when no key types it.
    std::optional<quint8> keycode(quint32 keysym) const;

    // The keycode of a stored (virtual) key code: the key that types its keysym here, else the key at its
    // position on a standard PC keyboard. None for a code without a key.
    std::optional<quint8> keycodeForVirtualKey(int virtualKeyCode) const;
    // The stored (virtual) key code of a keycode: from what the key types plainly, then shifted, else from
    // its position. None for a key that has neither.
    std::optional<int> virtualKeyCode(quint8 keycode) const;
    // What the key types with no modifier held (its plain-level keysym as text); empty when it types
    // nothing printable.
    QString charactersIgnoringModifiers(quint8 keycode) const;
    // What the key types with Shift alone held: its shifted-level keysym, or the capital of its plain one
    // when the map has no shifted level; empty when it types nothing printable.
    QString shiftedCharacters(quint8 keycode) const;

    // The X modifier mask of a stored mask: shift → Shift, control → Control, option → the modifier that
    // holds Alt, command → the modifier that holds Super.
    quint16 xModifiers(quint32 storedMask) const;
    // The X modifier that Num Lock sets; 0 when no key holds Num_Lock.
    quint16 numLockMask() const;
    // For a modifier key, the shortcut modifier it drives (empty for Caps Lock, Num Lock, AltGr and the
    // other modifiers a shortcut does not use); none for a key that is no modifier.
    std::optional<ModifierFlags> modifierKey(quint8 keycode) const;

private:
    // The X modifier (a single bit) whose row holds a key with one of `keysyms`; 0 when none does.
    quint16 rowMaskHolding(std::initializer_list<quint32> keysyms) const;

    quint8 m_minKeycode = 8;
    int m_perKeycode = 0;
    QList<quint32> m_keysyms;
    std::array<QList<quint8>, 8> m_rows;
    quint16 m_altMask = 0;
    quint16 m_superMask = 0;
    quint16 m_numLockMask = 0;
};

} // namespace platform

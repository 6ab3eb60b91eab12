/*
 * Converts between stored key codes and masks and a display's keycodes and modifier bits, by
 * searching a flat list of keysyms and eight rows of modifier keycodes. The constructor reads
 * those rows once to find the Alt, Super and Num Lock bits, which the modifier methods then use.
 * Lookups by keycode go through keysym, whose 0 outside the map means no symbol. Where the map has
 * no answer, key code lookups turn to the fixed positions in keycodes.h.
 */
#include "platform/keyboardmap.h"

#include "platform/keycodes.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>

namespace platform {

namespace {
// X modifier bits in row order: Shift, Lock, Control, Mod1 … Mod5.
constexpr quint16 kShiftMask = 1 << 0;
constexpr quint16 kControlMask = 1 << 2;
constexpr quint16 kMod1Mask = 1 << 3;
constexpr quint16 kMod4Mask = 1 << 6;
// A row's index is also its bit position: row 2 is Control and 1 << 2 is its mask.
constexpr int kShiftRow = 0;
constexpr int kControlRow = 2;
} // namespace

// The keysyms and rows must be stored before the masks are derived, because rowMaskHolding reads
// both.
KeyboardMap::KeyboardMap(quint8 minKeycode, int keysymsPerKeycode, QList<quint32> keysyms,
                         std::array<QList<quint8>, 8> modifierRows)
    : m_minKeycode(minKeycode), m_perKeycode(keysymsPerKeycode), m_keysyms(std::move(keysyms)),
      m_rows(std::move(modifierRows))
{
    // Alt and Super usually sit on Mod1 and Mod4, but the map decides; without them, the usual rows.
    m_altMask = rowMaskHolding({XKB_KEY_Alt_L, XKB_KEY_Alt_R});
    if (!m_altMask)
        m_altMask = kMod1Mask;
    m_superMask = rowMaskHolding({XKB_KEY_Super_L, XKB_KEY_Super_R});
    if (!m_superMask)
        m_superMask = kMod4Mask;
    m_numLockMask = rowMaskHolding({XKB_KEY_Num_Lock});
}

namespace {
// The shifted level of a US keyboard's digit and punctuation keys.
constexpr quint32 kUsShifted[][2] = {
    {XKB_KEY_1, XKB_KEY_exclam},          {XKB_KEY_2, XKB_KEY_at},
    {XKB_KEY_3, XKB_KEY_numbersign},      {XKB_KEY_4, XKB_KEY_dollar},
    {XKB_KEY_5, XKB_KEY_percent},         {XKB_KEY_6, XKB_KEY_asciicircum},
    {XKB_KEY_7, XKB_KEY_ampersand},       {XKB_KEY_8, XKB_KEY_asterisk},
    {XKB_KEY_9, XKB_KEY_parenleft},       {XKB_KEY_0, XKB_KEY_parenright},
    {XKB_KEY_minus, XKB_KEY_underscore},  {XKB_KEY_equal, XKB_KEY_plus},
    {XKB_KEY_bracketleft, XKB_KEY_braceleft}, {XKB_KEY_bracketright, XKB_KEY_braceright},
    {XKB_KEY_semicolon, XKB_KEY_colon},   {XKB_KEY_apostrophe, XKB_KEY_quotedbl},
    {XKB_KEY_grave, XKB_KEY_asciitilde},  {XKB_KEY_backslash, XKB_KEY_bar},
    {XKB_KEY_comma, XKB_KEY_less},        {XKB_KEY_period, XKB_KEY_greater},
    {XKB_KEY_slash, XKB_KEY_question},
};
} // namespace

KeyboardMap KeyboardMap::standard()
{
    constexpr quint8 minKeycode = 8;
    constexpr int per = 2;
    QList<quint32> keysyms(per * (256 - minKeycode), 0);
    for (auto row = keycodes::begin(); row != keycodes::end(); ++row) {
        // Keycode 38 (a) lands at (38 - 8) * 2 = 60, so its plain keysym is entry 60 and its
        // capital entry 61. Keys that match neither branch below, such as F1, keep 0 as their
        // shifted level.
        const qsizetype at = (row->keycode - minKeycode) * per;
        keysyms[at] = row->keysym;
        // Letters type capitals when shifted; digits and punctuation what a US keyboard types.
        if (row->keysym >= XKB_KEY_a && row->keysym <= XKB_KEY_z)
            keysyms[at + 1] = row->keysym - (XKB_KEY_a - XKB_KEY_A);
        else if (const auto shifted = std::find_if(std::begin(kUsShifted), std::end(kUsShifted),
                                                   [&](const auto &pair) { return pair[0] == row->keysym; });
                 shifted != std::end(kUsShifted))
            keysyms[at + 1] = (*shifted)[1];
    }
    // The constructor finds Alt, Num Lock and Super by the keysyms filled in above, so these
    // keycodes have to agree with the table: 77 in row 4 gives the Num Lock mask 1 << 4 = 16.
    std::array<QList<quint8>, 8> rows;
    rows[0] = {50, 62};       // Shift_L, Shift_R
    rows[1] = {66};           // Caps_Lock
    rows[2] = {37, 105};      // Control_L, Control_R
    rows[3] = {64, 108};      // Alt_L, Alt_R
    rows[4] = {77};           // Num_Lock
    rows[6] = {133, 134};     // Super_L, Super_R
    return KeyboardMap(minKeycode, per, std::move(keysyms), std::move(rows));
}

quint32 KeyboardMap::keysym(quint8 keycode, int column) const
{
    if (keycode < m_minKeycode || column < 0 || column >= m_perKeycode)
        return 0;
    const qsizetype at = qsizetype(keycode - m_minKeycode) * m_perKeycode + column;
    return at < m_keysyms.size() ? m_keysyms[at] : 0;
}

std::optional<quint8> KeyboardMap::keycode(quint32 sym) const
{
    if (sym == 0 || m_perKeycode <= 0)
        return std::nullopt;
    const int keycodes = int(m_keysyms.size() / m_perKeycode);
    // Columns form the outer loop so that a plain level anywhere beats a shifted one: in the
    // standard map less is found at keycode 94, though comma's key, 59, types it with Shift. The
    // limit keeps a one-column map from being read past its row.
    for (int column = 0; column < std::min(2, m_perKeycode); ++column) {
        for (int i = 0; i < keycodes; ++i) {
            if (m_keysyms[qsizetype(i) * m_perKeycode + column] == sym)
                return quint8(m_minKeycode + i);
        }
    }
    return std::nullopt;
}

std::optional<quint8> KeyboardMap::keycodeForVirtualKey(int virtualKeyCode) const
{
    const auto sym = keycodes::keysym(virtualKeyCode);
    if (!sym)
        return std::nullopt;
    if (const auto code = keycode(*sym))
        return code;
    // Layouts without Latin letters, Cyrillic ones for example, end up here: code 0x00 (a) gives
    // keycode 38.
    return keycodes::standardKeycode(virtualKeyCode);
}

std::optional<int> KeyboardMap::virtualKeyCode(quint8 code) const
{
    for (int column = 0; column < 2; ++column) {
        // On a French layout keycode 10 types an ampersand plainly, which has no row in the table,
        // and 1 with Shift, so the second pass gives 0x12.
        if (const auto virtualCode = keycodes::virtualKeyCode(keysym(code, column)))
            return virtualCode;
    }
    return keycodes::virtualKeyCodeAt(code);
}

namespace {

QString printable(quint32 sym)
{
    if (sym == 0)
        return {};
    const uint32_t ucs = xkb_keysym_to_utf32(sym);
    // Control characters (Return, Tab, Esc, Delete) are not text a label can show.
    if (ucs == 0 || ucs < 0x20 || ucs == 0x7f)
        return {};
    const char32_t c = ucs;
    return QString::fromUcs4(&c, 1);
}

} // namespace

QString KeyboardMap::charactersIgnoringModifiers(quint8 code) const
{
    return printable(keysym(code, 0));
}

QString KeyboardMap::shiftedCharacters(quint8 code) const
{
    // A shifted keysym without a printable character gives empty text; only a missing one, 0,
    // falls back to the capital.
    if (const quint32 shifted = keysym(code, 1))
        return printable(shifted);
    return printable(xkb_keysym_to_upper(keysym(code, 0)));
}

quint16 KeyboardMap::xModifiers(quint32 mask) const
{
    quint16 x = 0;
    if (mask & storedmask::shift)
        x |= kShiftMask;
    if (mask & storedmask::control)
        x |= kControlMask;
    if (mask & storedmask::option)
        x |= m_altMask;
    if (mask & storedmask::command)
        x |= m_superMask;
    return x;
}

quint16 KeyboardMap::numLockMask() const
{
    return m_numLockMask;
}

std::optional<ModifierFlags> KeyboardMap::modifierKey(quint8 code) const
{
    // Rows may be padded with 0, which would otherwise match here as a key.
    if (code == 0)
        return std::nullopt;
    for (int row = 0; row < 8; ++row) {
        if (!m_rows[row].contains(code))
            continue;
        const quint16 bit = quint16(1u << row);
        if (row == kShiftRow)
            return ModifierFlags(Modifier::shift);
        if (row == kControlRow)
            return ModifierFlags(Modifier::control);
        if (bit == m_altMask)
            return ModifierFlags(Modifier::option);
        if (bit == m_superMask)
            return ModifierFlags(Modifier::command);
        // Still a modifier, unlike the none below: Caps Lock, keycode 66 in the standard map's row
        // 1, ends here.
        return ModifierFlags();
    }
    return std::nullopt;
}

quint16 KeyboardMap::rowMaskHolding(std::initializer_list<quint32> syms) const
{
    for (int row = 0; row < 8; ++row) {
        for (quint8 code : m_rows[row]) {
            // Every column counts, since a modifier keysym may sit beyond the first two levels;
            // the lowest matching row wins.
            for (int column = 0; column < m_perKeycode; ++column) {
                const quint32 s = keysym(code, column);
                if (s && std::find(syms.begin(), syms.end(), s) != syms.end())
                    return quint16(1u << row);
            }
        }
    }
    return 0;
}

} // namespace platform

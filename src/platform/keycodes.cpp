/*
 * Answers key code questions from one constant table whose rows tie a virtual key code to a keysym
 * and a physical position. Each lookup scans the rows from the top and takes the first match, or
 * gives none. keysym and standardKeycode start from a virtual code and share rowFor;
 * virtualKeyCode starts from a keysym, after folding capitals and keypad variants, and
 * virtualKeyCodeOfCharacter feeds it a character. begin and end hand the same rows to
 * KeyboardMap::standard. The data never changes, so calls need no order.
 */
#include "platform/keycodes.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <iterator>

namespace platform::keycodes {

namespace {

// virtual key code, keysym on a US layout, X keycode of the position (Linux input code + 8).
constexpr Row kRows[] = {
    {0x00, XKB_KEY_a, 38},
    {0x01, XKB_KEY_s, 39},
    {0x02, XKB_KEY_d, 40},
    {0x03, XKB_KEY_f, 41},
    {0x04, XKB_KEY_h, 43},
    {0x05, XKB_KEY_g, 42},
    {0x06, XKB_KEY_z, 52},
    {0x07, XKB_KEY_x, 53},
    {0x08, XKB_KEY_c, 54},
    {0x09, XKB_KEY_v, 55},
    {0x0A, XKB_KEY_less, 94}, // the extra key beside left Shift on ISO keyboards
    {0x0B, XKB_KEY_b, 56},
    {0x0C, XKB_KEY_q, 24},
    {0x0D, XKB_KEY_w, 25},
    {0x0E, XKB_KEY_e, 26},
    {0x0F, XKB_KEY_r, 27},
    {0x10, XKB_KEY_y, 29},
    {0x11, XKB_KEY_t, 28},
    {0x12, XKB_KEY_1, 10},
    {0x13, XKB_KEY_2, 11},
    {0x14, XKB_KEY_3, 12},
    {0x15, XKB_KEY_4, 13},
    {0x16, XKB_KEY_6, 15},
    {0x17, XKB_KEY_5, 14},
    {0x18, XKB_KEY_equal, 21},
    {0x19, XKB_KEY_9, 18},
    {0x1A, XKB_KEY_7, 16},
    {0x1B, XKB_KEY_minus, 20},
    {0x1C, XKB_KEY_8, 17},
    {0x1D, XKB_KEY_0, 19},
    {0x1E, XKB_KEY_bracketright, 35},
    {0x1F, XKB_KEY_o, 32},
    {0x20, XKB_KEY_u, 30},
    {0x21, XKB_KEY_bracketleft, 34},
    {0x22, XKB_KEY_i, 31},
    {0x23, XKB_KEY_p, 33},
    {0x24, XKB_KEY_Return, 36},
    {0x25, XKB_KEY_l, 46},
    {0x26, XKB_KEY_j, 44},
    {0x27, XKB_KEY_apostrophe, 48},
    {0x28, XKB_KEY_k, 45},
    {0x29, XKB_KEY_semicolon, 47},
    {0x2A, XKB_KEY_backslash, 51},
    {0x2B, XKB_KEY_comma, 59},
    {0x2C, XKB_KEY_slash, 61},
    {0x2D, XKB_KEY_n, 57},
    {0x2E, XKB_KEY_m, 58},
    {0x2F, XKB_KEY_period, 60},
    {0x30, XKB_KEY_Tab, 23},
    {0x31, XKB_KEY_space, 65},
    {0x32, XKB_KEY_grave, 49},
    {0x33, XKB_KEY_BackSpace, 22},
    {0x35, XKB_KEY_Escape, 9},
    {0x36, XKB_KEY_Super_R, 134},
    {0x37, XKB_KEY_Super_L, 133},
    {0x38, XKB_KEY_Shift_L, 50},
    {0x39, XKB_KEY_Caps_Lock, 66},
    {0x3A, XKB_KEY_Alt_L, 64},
    {0x3B, XKB_KEY_Control_L, 37},
    {0x3C, XKB_KEY_Shift_R, 62},
    {0x3D, XKB_KEY_Alt_R, 108},
    {0x3E, XKB_KEY_Control_R, 105},
    {0x40, XKB_KEY_F17, 195},
    {0x41, XKB_KEY_KP_Decimal, 91},
    {0x43, XKB_KEY_KP_Multiply, 63},
    {0x45, XKB_KEY_KP_Add, 86},
    {0x47, XKB_KEY_Num_Lock, 77}, // the keypad's Clear key sits where PC keyboards have Num Lock
    {0x48, XKB_KEY_XF86AudioRaiseVolume, 123},
    {0x49, XKB_KEY_XF86AudioLowerVolume, 122},
    {0x4A, XKB_KEY_XF86AudioMute, 121},
    {0x4B, XKB_KEY_KP_Divide, 106},
    {0x4C, XKB_KEY_KP_Enter, 104},
    {0x4E, XKB_KEY_KP_Subtract, 82},
    {0x4F, XKB_KEY_F18, 196},
    {0x50, XKB_KEY_F19, 197},
    {0x51, XKB_KEY_KP_Equal, 125},
    {0x52, XKB_KEY_KP_0, 90},
    {0x53, XKB_KEY_KP_1, 87},
    {0x54, XKB_KEY_KP_2, 88},
    {0x55, XKB_KEY_KP_3, 89},
    {0x56, XKB_KEY_KP_4, 83},
    {0x57, XKB_KEY_KP_5, 84},
    {0x58, XKB_KEY_KP_6, 85},
    {0x59, XKB_KEY_KP_7, 79},
    {0x5A, XKB_KEY_F20, 198},
    {0x5B, XKB_KEY_KP_8, 80},
    {0x5C, XKB_KEY_KP_9, 81},
    {0x60, XKB_KEY_F5, 71},
    {0x61, XKB_KEY_F6, 72},
    {0x62, XKB_KEY_F7, 73},
    {0x63, XKB_KEY_F3, 69},
    {0x64, XKB_KEY_F8, 74},
    {0x65, XKB_KEY_F9, 75},
    {0x67, XKB_KEY_F11, 95},
    {0x69, XKB_KEY_F13, 191},
    {0x6A, XKB_KEY_F16, 194},
    {0x6B, XKB_KEY_F14, 192},
    {0x6D, XKB_KEY_F10, 76},
    {0x6F, XKB_KEY_F12, 96},
    {0x71, XKB_KEY_F15, 193},
    {0x72, XKB_KEY_Insert, 118}, // Help sits where PC keyboards have Insert
    {0x73, XKB_KEY_Home, 110},
    {0x74, XKB_KEY_Prior, 112},
    {0x75, XKB_KEY_Delete, 119},
    {0x76, XKB_KEY_F4, 70},
    {0x77, XKB_KEY_End, 115},
    {0x78, XKB_KEY_F2, 68},
    {0x79, XKB_KEY_Next, 117},
    {0x7A, XKB_KEY_F1, 67},
    {0x7B, XKB_KEY_Left, 113},
    {0x7C, XKB_KEY_Right, 114},
    {0x7D, XKB_KEY_Down, 116},
    {0x7E, XKB_KEY_Up, 111},
};

// The keypad with Num Lock off types these; they stand for the same keys.
struct Alias {
    quint32 keysym;
    // Has to be a keysym with a row in kRows, or the search that follows the replacement finds
    // nothing.
    quint32 canonical;
};
constexpr Alias kAliases[] = {
    {XKB_KEY_KP_Insert, XKB_KEY_KP_0},    {XKB_KEY_KP_End, XKB_KEY_KP_1},   {XKB_KEY_KP_Down, XKB_KEY_KP_2},
    {XKB_KEY_KP_Next, XKB_KEY_KP_3},      {XKB_KEY_KP_Left, XKB_KEY_KP_4},  {XKB_KEY_KP_Begin, XKB_KEY_KP_5},
    {XKB_KEY_KP_Right, XKB_KEY_KP_6},     {XKB_KEY_KP_Home, XKB_KEY_KP_7},  {XKB_KEY_KP_Up, XKB_KEY_KP_8},
    {XKB_KEY_KP_Prior, XKB_KEY_KP_9},     {XKB_KEY_KP_Delete, XKB_KEY_KP_Decimal},
};

// The codes have gaps, 0x34 for one, so a code cannot serve as an index and the table is searched.
// The pointer stays valid for the whole run, because the table is static data; null means no row.
const Row *rowFor(int virtualKeyCode)
{
    const auto it = std::find_if(std::begin(kRows), std::end(kRows),
                                 [&](const Row &r) { return r.virtualKeyCode == virtualKeyCode; });
    return it == std::end(kRows) ? nullptr : it;
}

} // namespace

const Row *begin()
{
    return std::begin(kRows);
}

// One past the last row, so it must not be dereferenced; it only ends a walk that started at
// begin.
const Row *end()
{
    return std::end(kRows);
}

// Gives the US keysym whatever layout is in use: 0x12 gives 1, which KeyboardMap then looks for in
// the display's own map.
std::optional<quint32> keysym(int virtualKeyCode)
{
    if (const Row *row = rowFor(virtualKeyCode))
        return row->keysym;
    return std::nullopt;
}

std::optional<int> virtualKeyCode(quint32 sym)
{
    // Latin capitals are the lower-case keysym minus 0x20.
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z)
        sym += XKB_KEY_a - XKB_KEY_A;
    // No canonical keysym is itself an alias, so going on after a match changes nothing more.
    // KP_End becomes KP_1, which the search below finds at 0x53.
    for (const Alias &alias : kAliases) {
        if (alias.keysym == sym)
            sym = alias.canonical;
    }
    // Shifted punctuation is not folded: an exclamation mark has no row and gives none, though the
    // 1 key types it.
    const auto it = std::find_if(std::begin(kRows), std::end(kRows), [&](const Row &r) { return r.keysym == sym; });
    // 0 is the code of the a key, so a missing row needs an empty optional.
    if (it == std::end(kRows))
        return std::nullopt;
    return it->virtualKeyCode;
}

std::optional<int> virtualKeyCodeOfCharacter(QChar character)
{
    // Latin-1 keysyms are the characters' own code points.
    const char16_t c = character.unicode();
    // The upper limit matters because function keysyms share numbers with later characters: U+FF0D
    // would otherwise be taken for Return, 0xff0d, and give 0x24. A character that passes may
    // still have no row, as with é.
    if (c < 0x20 || c > 0xff || (c >= 0x7f && c < 0xa0))
        return std::nullopt;
    return virtualKeyCode(c);
}

// Takes no account of the layout, which is why keycodeForVirtualKey tries the map first: 0x00
// gives 38 whatever that key types.
std::optional<quint8> standardKeycode(int virtualKeyCode)
{
    if (const Row *row = rowFor(virtualKeyCode))
        return row->keycode;
    return std::nullopt;
}

std::optional<int> virtualKeyCodeAt(quint8 keycode)
{
    // Only the position is compared: keycode 94 gives 0x0A even where the layout puts another
    // character on that key.
    const auto it = std::find_if(std::begin(kRows), std::end(kRows), [&](const Row &r) { return r.keycode == keycode; });
    if (it == std::end(kRows))
        return std::nullopt;
    return it->virtualKeyCode;
}

} // namespace platform::keycodes

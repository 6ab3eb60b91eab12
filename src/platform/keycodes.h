#pragma once

#include <QChar>

#include <optional>

// The one table of key codes: the system's virtual key codes (the positions of an ANSI keyboard: A = 0,
// S = 1, Return 36, Space 49, Esc 53, the F-keys, the arrows…), which is how shortcuts are stored, next to
// the X keysym each one types on a US layout and the X keycode of its position on a standard PC keyboard
// (the Linux input code + 8). The keyboard map (keyboardmap.h) goes through this table both ways.
namespace platform::keycodes {

// The codes of the keys the program itself acts on.
inline constexpr int returnKey = 36;
inline constexpr int tab = 48;
inline constexpr int space = 49;
inline constexpr int deleteKey = 51;
inline constexpr int escape = 53;
inline constexpr int keypadEnter = 76;
inline constexpr int leftArrow = 123;
inline constexpr int rightArrow = 124;
inline constexpr int downArrow = 125;
inline constexpr int upArrow = 126;

// The keysym a virtual key code stands for; none for a code without a key here.
std::optional<quint32> keysym(int virtualKeyCode);
// The virtual key code of a keysym; letters count in either case and the keypad's digits with Num Lock on
// or off. None for a keysym that is not in the table.
std::optional<int> virtualKeyCode(quint32 keysym);

// The virtual key code of the key that types a Latin-1 character on a US layout (either case for letters);
// none for another character. For key events that carry no keycode (made by a program).
std::optional<int> virtualKeyCodeOfCharacter(QChar character);

// The X keycode of the key's position on a standard PC keyboard; none for a code without a key here.
std::optional<quint8> standardKeycode(int virtualKeyCode);
// The virtual key code of a position on a standard PC keyboard; none for a position not in the table.
std::optional<int> virtualKeyCodeAt(quint8 keycode);

// Every row, in the table's order (for the standard keyboard map and for tests).
struct Row {
    int virtualKeyCode;
    quint32 keysym;
    quint8 keycode;
};
const Row *begin();
const Row *end();

} // namespace platform::keycodes

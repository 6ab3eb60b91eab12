#pragma once

#include "platform/keycodes.h"

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <optional>

// How a Desktop is reached by the user's own keyboard shortcuts for Desktops: one press of the shortcut
// that jumps straight to Desktop N, or presses of the shortcut that moves one Desktop left or right. The
// shortcuts are read from the "com.apple.symbolichotkeys" domain in our Preferences folder (the settings of
// the system the program came from); without it, the standard arrows are on and no direct shortcut is.
// The route is kept as the logic it is and printed by the Desktops probe; on X11 the switch itself is a
// request to the window manager (see DesktopSwitcher).
namespace Desktops {

struct Route {
    enum class Kind { shortcut, steps };
    Kind kind = Kind::shortcut;
    bool right = false;  // steps only: toward the right
    int count = 0;       // steps only: how many presses
    int keyCode = 0;     // virtual key code (0 … 65535)
    quint64 flags = 0;   // modifier flags as the system stores them

    static Route shortcut(int keyCode, quint64 flags) { return {Kind::shortcut, false, 0, keyCode, flags}; }
    static Route steps(bool right, int count, int keyCode, quint64 flags) { return {Kind::steps, right, count, keyCode, flags}; }
    bool operator==(const Route &) const = default;
};

// One shortcut as the preferences describe it.
struct HotKey {
    bool enabled = false;
    int keyCode = 0;
    quint64 flags = 0;
    bool operator==(const HotKey &) const = default;
};

// The hot-key ids used: 117 + N jumps to Desktop N (N from 1 to 16), 79 moves left, 81 moves right.
inline constexpr int firstDesktopHotKey = 118;
inline constexpr int lastDesktopHotKey = 133;
inline constexpr int moveLeftHotKey = 79;
inline constexpr int moveRightHotKey = 81;
// The standard keys of the moves: the left and right arrows with Control (0x40000) and the
// secondary-function flag that arrow keys carry (0x800000).
inline constexpr int leftArrowKey = platform::keycodes::leftArrow;
inline constexpr int rightArrowKey = platform::keycodes::rightArrow;
inline constexpr quint64 arrowFlags = 0x840000;
// A key code meaning "no key assigned".
inline constexpr int noKey = 65535;

// The "AppleSymbolicHotKeys" map (hot-key id as decimal text → entry); empty when the domain or the entry
// is missing, or when any value in it is not a map.
QVariantMap hotkeys();
// One shortcut: the entry's key, or `standard` when the entry has no usable key (missing, no key assigned,
// or a key code or flags that cannot be posted); none when there is neither. Enabled as the entry says,
// else on exactly when a standard key is given.
std::optional<HotKey> hotkey(int id, const QVariantMap &hotkeys, std::optional<std::pair<int, quint64>> standard);
// Whether any jump-to-Desktop shortcut is turned on in the map.
bool hasDirectShortcuts(const QVariantMap &hotkeys);
// Whether every Desktop can be reached directly. On X11 the window manager goes to any Desktop at one
// request, so always.
bool hasDirectShortcuts();
// The route from the space at index `from` to the space at `to`; `number` is the target's Desktop number
// (none for a full-screen space). None when there is nothing usable to press.
std::optional<Route> route(qsizetype from, qsizetype to, std::optional<int> number, const QVariantMap &hotkeys);
// "shortcut(keyCode: 20, flags: 262144)" or "steps(right: true, count: 2, keyCode: 124, flags: 8650752)".
QString describe(const Route &route);

} // namespace Desktops

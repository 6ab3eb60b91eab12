#pragma once

#include <QFlags>
#include <QtGlobal>

namespace platform {

// The four modifiers a shortcut can hold, with the bit values the system's input events carry for them
// (the same values appear in the system's symbolic hot-key table).
enum class Modifier : quint32 {
    shift = 0x20000,
    control = 0x40000,
    option = 0x80000,
    command = 0x100000,
};
Q_DECLARE_FLAGS(ModifierFlags, Modifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(ModifierFlags)

// All four; every other event flag (caps lock, the function-key flag, the numeric pad) is ignored.
inline constexpr quint32 relevantModifierBits = 0x1E0000;

// The stored modifier mask (the system's hot-key mask): command 256, shift 512, option 2048, control 4096.
// No other bit is ever set in a stored mask.
namespace storedmask {
inline constexpr quint32 command = 0x100;
inline constexpr quint32 shift = 0x200;
inline constexpr quint32 option = 0x800;
inline constexpr quint32 control = 0x1000;
inline constexpr quint32 all = command | shift | option | control;
} // namespace storedmask

// A stored mask as modifier flags; bits outside the four are dropped.
ModifierFlags modifierFlags(quint32 storedMask);
// Modifier flags as a stored mask.
quint32 storedMask(ModifierFlags flags);
// Event flags as they come (any bits) masked to the four modifiers.
ModifierFlags relevantModifiers(quint32 eventFlags);

} // namespace platform

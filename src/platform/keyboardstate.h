#pragma once

#include <QtGlobal>

#include <optional>

namespace platform {

// The modifier keys as the system's flags carry them (the values stored with shortcuts).
namespace modifierFlags {
inline constexpr quint64 shift = 0x20000;
inline constexpr quint64 control = 0x40000;
inline constexpr quint64 option = 0x80000;   // Alt
inline constexpr quint64 command = 0x100000; // Super
inline constexpr quint64 all = shift | control | option | command;
} // namespace modifierFlags

// The state of the keyboard right now.
class KeyboardState {
public:
    virtual ~KeyboardState() = default;
    // The Shift, Control, Option and Command keys held now, as modifierFlags; Caps Lock and the rest do not
    // count. None when the window system cannot say.
    virtual std::optional<quint64> heldModifiers() = 0;
};

} // namespace platform

#pragma once

#include "platform/modifierflags.h"

#include <optional>

namespace platform {

// The state of the keyboard right now.
class KeyboardState {
public:
    virtual ~KeyboardState() = default;
    // The Shift, Control, Option and Command keys held now; Caps Lock and the rest do not count. None when
    // the window system cannot say.
    virtual std::optional<ModifierFlags> heldModifiers() = 0;
};

} // namespace platform

#pragma once

#include "platform/keyboardstate.h"

namespace platform::x11 {

// The modifiers held now from the pointer query's key mask. Alt is the Option key and Super the Command
// key, as everywhere in this program (the usual Mod1 and Mod4 mapping).
class X11KeyboardState final : public KeyboardState {
public:
    std::optional<ModifierFlags> heldModifiers() override;
};

} // namespace platform::x11

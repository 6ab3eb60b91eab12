/*
 * Reports the modifiers the test puts in, at first a default-made ModifierFlags.
 */
#pragma once

#include "platform/keyboardstate.h"

namespace platform {

class FakeKeyboardState final : public KeyboardState {
public:
    std::optional<ModifierFlags> held = ModifierFlags();
    std::optional<ModifierFlags> heldModifiers() override { return held; }
};

} // namespace platform

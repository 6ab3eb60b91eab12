#pragma once

#include "platform/keyboardstate.h"

namespace platform {

class FakeKeyboardState final : public KeyboardState {
public:
    std::optional<quint64> held = 0;
    std::optional<quint64> heldModifiers() override { return held; }
};

} // namespace platform

#pragma once

#include "platform/inputtap.h"

namespace platform::x11 {

// Input taps and button grabs on the X display.
class X11InputTaps final : public InputTaps {
public:
    std::unique_ptr<InputTap> tap() override;
    std::unique_ptr<ButtonGrab> grabButton(int button) override;
};

} // namespace platform::x11

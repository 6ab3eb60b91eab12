#pragma once

#include "platform/idletime.h"

namespace platform::x11 {

// The time since the last input from the screen-saver extension (MIT-SCREEN-SAVER), which the server keeps
// whether or not a screen saver runs.
class X11IdleTime final : public IdleTime {
public:
    std::optional<double> secondsSinceInput() override;
};

} // namespace platform::x11

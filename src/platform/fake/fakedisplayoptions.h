#pragma once

#include "platform/displayoptions.h"

namespace platform {

// Accessibility display options as the test sets them.
class FakeDisplayOptions final : public DisplayOptions {
public:
    bool transparency = false; // reduce transparency
    bool contrast = false;     // increase contrast

    bool reduceTransparency() const override { return transparency; }
    bool increaseContrast() const override { return contrast; }
};

} // namespace platform

#pragma once

#include "platform/inputshields.h"

namespace platform::x11 {

// Click shields as input-only, override-redirect windows on Qt's connection: they draw nothing, need no
// compositor to be invisible, and the window manager neither frames nor focuses them. Their presses are
// picked out of Qt's event stream by a native event filter.
class X11InputShields final : public InputShields {
public:
    std::unique_ptr<InputShield> make(std::function<void()> onPress) override;
};

} // namespace platform::x11

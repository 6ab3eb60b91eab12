#pragma once

#include "ring/settingsenums.h"
#include "ringview/looks/ringlook.h"

#include <memory>

// The look value of one style. `background` reaches only Vesk and Aura, `dark` only the other four. It does
// not check availability: a Liquid Glass look without its backdrop draws as Glass.
std::unique_ptr<RingLook> makeLook(RingStyle style, RingBackground background, bool dark);

namespace Settings {

// The look to draw with now: the chosen style with its background, or the Outline look when the
// accessibility outline setting is on and the desktop asks for less transparency or more contrast.
std::unique_ptr<RingLook> currentLook(bool dark);

} // namespace Settings

#pragma once

#include "controller/controllerstate.h"
#include "geo/point.h"
#include "ringview/ringlayout.h"

#include <optional>

// Which slot the pointer points at, and how far out the ring still selects.
namespace Reach {

inline constexpr double held = 48;     // beyond the ring's outer radius while the trigger is held
inline constexpr double sticky = 12;   // the same while the ring is sticky
inline constexpr double deadZone = 18; // a held ring selects only this far from the opening point and the centre

// The reach for the mode: how far beyond the outer radius slots are selected, and the chips' hit margin.
double of(RingMode mode);

// The slot pointed at from `center` (both screen points), by direction alone; none inside the dead zone:
// the hole when sticky, 18 pt around the opening point `start` and around the centre when held. No outer
// limit: callers test the distance against the reach first.
std::optional<int> appSelection(geo::Point point, geo::Point center, const RingLayout &layout, RingMode mode,
                                geo::Point start);

} // namespace Reach

#pragma once

#include "geo/point.h"
#include "geo/rect.h"

// Where the ring goes on its screen.
namespace Placement {

// The ring's centre for a ring of side `size` opened at `point`: moved inside `visible` by half the size on
// each axis. On a screen smaller than the ring the maximum side wins.
geo::Point center(geo::Point point, const geo::Rect &visible, double size);

} // namespace Placement

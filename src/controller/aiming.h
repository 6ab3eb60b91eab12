#pragma once

#include "controller/controllerstate.h"
#include "geo/point.h"
#include "geo/rect.h"
#include "ringview/ringlayout.h"

#include <QList>

#include <optional>

// How the pointer moves towards the chips: the smoothed heading, the aiming cone from where the chips were
// fanned out to each chip, and the pointer coming to rest on another icon.
namespace Aiming {

inline constexpr double moveThreshold = 0.5;   // a tick's movement below this is stillness
inline constexpr double restingSpeed = 1.5;    // a heading below this is slowing down to rest
inline constexpr double restingRadius = 0.55;  // in icon sizes around an icon's centre
inline constexpr Seconds aimWindow = 0.25;     // the pointer must have moved this recently to be aiming

// One tick of the heading: 0.6 of the old heading plus 0.4 of the movement when it moved more than 0.5 pt,
// else the old heading decays by 0.6. `moved` tells which case applied.
geo::Point nextHeading(geo::Point heading, geo::Point delta, bool *moved = nullptr);

// Whether `p` lies inside the triangle (a, b, c) or on its edge.
bool inTriangle(geo::Point p, geo::Point a, geo::Point b, geo::Point c);

// Whether the pointer at view point `v` is on its way to one of the chips: it moved within the last
// 0.25 s and lies in a chip's frame or in the hull of `origin` and a chip's frame.
bool isAiming(geo::Point v, geo::Point origin, const QList<geo::Rect> &chipFrames, Seconds now, Seconds lastMovedAt);

// Whether the pointer at view point `v`, moving with `heading`, moves away from the ring's centre `center`.
bool movesOutward(geo::Point v, geo::Point heading, geo::Point center);

// The slot other than `slot` whose icon the pointer at view point `v` is coming to rest on: the heading has
// slowed below 1.5 pt and the pointer is within 0.55 icon sizes of that slot's icon centre.
std::optional<int> settling(int slot, geo::Point v, geo::Point heading, geo::Point ringCenter, const RingLayout &layout);

} // namespace Aiming

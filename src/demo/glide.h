#pragma once

#include "geo/point.h"

#include <QList>

#include <optional>

// The pointer's path between two points in the demo: 120 steps a second, eased so that it starts and
// stops gently, and bowed sideways by 8 % of the distance at mid-way (to the right of the direction of
// travel as seen on screen), so that it looks drawn by a hand. Points are in event coordinates.
namespace Glide {

inline constexpr double rate = 120.0; // steps per second
inline constexpr double bow = 0.08;

// The pointer event types of the take's log (the system's raw event-type values).
enum EventType : int {
    leftDown = 1, leftUp = 2, rightDown = 3, rightUp = 4, moved = 5, leftDragged = 6, rightDragged = 7,
    otherDown = 25, otherUp = 26, otherDragged = 27,
};

// The number of steps of a glide: the duration × 120, truncated, at least 2 (none for a duration that is
// not a finite number).
std::optional<int> steps(double seconds);
// The points of a glide from `start` to `target` in `steps` steps; the last is exactly `target`.
QList<geo::Point> path(geo::Point start, geo::Point target, int steps);
// The event type of a glide's steps for the button held (0 left, 1 right, 2 the middle button, other
// numbers and none: plain moves).
int movingType(std::optional<int> button);

} // namespace Glide

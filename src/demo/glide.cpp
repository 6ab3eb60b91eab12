/*
 * Computes the glide as plain numbers without posting events: steps() turns a duration into a
 * count, path() spreads the points over it.
 */
#include "demo/glide.h"

#include <cmath>

namespace Glide {

std::optional<int> steps(double seconds)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    // Rounded to a millionth first, so that 0.55 × 120 is 66 and not 65.99….
    const double exact = std::round(seconds * rate * 1e6) / 1e6;
    // 0.01 s gives 1.2, cut to 1 and raised to 2.
    return std::max(2, int(std::trunc(exact)));
}

QList<geo::Point> path(geo::Point start, geo::Point target, int steps)
{
    QList<geo::Point> points;
    points.reserve(steps);
    const geo::Point d = target - start;
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        // `e` eases progress from 0 to 1 with no speed at either end; `b` is 0 at the ends and 1
        // half-way. From (0, 0) to (100, 0) at t = 0.5, e is 0.5 and the point is (50, 8).
        const double e = t * t * t * (t * (6 * t - 15) + 10);
        const double b = 4 * t * (1 - t);
        points << (i == steps ? target
                              : geo::Point(start.x + d.x * e - bow * d.y * b, start.y + d.y * e + bow * d.x * b));
    }
    return points;
}

int movingType(std::optional<int> button)
{
    if (!button)
        return moved;
    switch (*button) {
    case 0: return leftDragged;
    case 1: return rightDragged;
    case 2: return otherDragged;
    default: return moved;
    }
}

} // namespace Glide

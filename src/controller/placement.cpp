/*
 * Clamps the point on each axis separately, using the visible area's edges.
 */
#include "controller/placement.h"

#include <algorithm>

namespace Placement {

geo::Point center(geo::Point point, const geo::Rect &visible, double size)
{
    const double half = size / 2;
    double x = std::max(point.x, visible.minX() + half);
    // The maximum edge comes last: with 0 to 300 visible, size 400 and x 50, x becomes 200, then
    // 100.
    x = std::min(x, visible.maxX() - half);
    double y = std::max(point.y, visible.minY() + half);
    y = std::min(y, visible.maxY() - half);
    return {x, y};
}

} // namespace Placement

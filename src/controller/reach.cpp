/*
 * Turns a pointer position into a slot by its direction from the centre, with a dead zone that
 * depends on the ring mode.
 */
#include "controller/reach.h"

#include <cmath>

namespace Reach {

double of(RingMode mode)
{
    return mode == RingMode::holding ? held : sticky;
}

std::optional<int> appSelection(geo::Point point, geo::Point center, const RingLayout &layout, RingMode mode,
                                geo::Point start)
{
    const geo::Point w = point - center;
    if (mode == RingMode::sticky) {
        if (w.length() < layout.holeRadius())
            return std::nullopt;
    } else if (point.distance(start) < deadZone || w.length() < deadZone) {
        return std::nullopt;
    }
    // A held ring never passes a zero vector here, as the check above returns first.
    return layout.index(std::atan2(w.y, w.x));
}

} // namespace Reach

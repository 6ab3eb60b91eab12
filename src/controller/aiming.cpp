/*
 * Judges pointer movement around the ring with plain vector geometry. nextHeading() smooths the
 * movement tick by tick, and movesOutward() and settling() take such a heading; isAiming() works
 * from position and time instead. Nothing is stored here, so the caller carries the heading and
 * the time of the last movement between calls.
 */
#include "controller/aiming.h"

#include "ringview/canvas/draw.h"

#include <cmath>

namespace Aiming {

namespace {

double cross(geo::Point u, geo::Point w)
{
    return u.x * w.y - u.y * w.x;
}

} // namespace

geo::Point nextHeading(geo::Point heading, geo::Point delta, bool *moved)
{
    const bool isMove = delta.length() > moveThreshold;
    if (moved)
        *moved = isMove;
    // From heading (10, 0), a movement of (5, 0) gives (8, 0), and stillness gives (6, 0).
    return isMove ? heading * 0.6 + delta * 0.4 : heading * 0.6;
}

bool inTriangle(geo::Point p, geo::Point a, geo::Point b, geo::Point c)
{
    const double d1 = cross(p - b, a - b);
    const double d2 = cross(p - a, c - a);
    const double d3 = cross(p - c, b - c);
    // The signs tell on which side of each edge the point lies. Mixed signs mean outside; zeros
    // count for neither, so edges belong to the triangle, and the corners may run either way
    // round.
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

bool isAiming(geo::Point v, geo::Point origin, const QList<geo::Rect> &chipFrames, Seconds now, Seconds lastMovedAt)
{
    if (now - lastMovedAt >= aimWindow)
        return false;
    // All pairs of the four corners: their triangles with the origin together cover the hull,
    // wherever the origin lies.
    static constexpr int pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (const geo::Rect &frame : chipFrames) {
        if (frame.contains(v))
            return true;
        const geo::Point corners[4] = {{frame.minX(), frame.minY()},
                                       {frame.maxX(), frame.minY()},
                                       {frame.maxX(), frame.maxY()},
                                       {frame.minX(), frame.maxY()}};
        for (const auto &pair : pairs)
            if (inTriangle(v, origin, corners[pair[0]], corners[pair[1]]))
                return true;
    }
    return false;
}

bool movesOutward(geo::Point v, geo::Point heading, geo::Point center)
{
    const geo::Point out = v - center;
    return heading.x * out.x + heading.y * out.y > 0;
}

std::optional<int> settling(int slot, geo::Point v, geo::Point heading, geo::Point ringCenter, const RingLayout &layout)
{
    if (heading.length() >= restingSpeed)
        return std::nullopt;
    // The angle alone picks the slot; the distance to its icon is checked afterwards.
    const int i = layout.index(std::atan2(v.y - ringCenter.y, v.x - ringCenter.x));
    if (i == slot)
        return std::nullopt;
    const geo::Point icon = Draw::at(ringCenter, layout.angle(i), layout.radius);
    if (v.distance(icon) < restingRadius * layout.iconSize)
        return i;
    return std::nullopt;
}

} // namespace Aiming

/*
 * Rectangle arithmetic on an origin and a size, with the far edges and the centre computed on
 * demand. Nothing normalises or clamps a size, so a width or height can be zero or negative;
 * isEmpty covers both, and the operations that combine rectangles treat such a result as having no
 * area.
 */
#pragma once

#include "geo/point.h"
#include "geo/size.h"

#include <algorithm>

namespace geo {

// A rectangle with its origin at the bottom-left corner (y runs up).
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}

    static constexpr Rect centered(Point c, Size s) { return {c.x - s.width / 2, c.y - s.height / 2, s.width, s.height}; }

    constexpr double minX() const { return origin.x; }
    constexpr double minY() const { return origin.y; }
    constexpr double maxX() const { return origin.x + size.width; }
    constexpr double maxY() const { return origin.y + size.height; }
    constexpr double midX() const { return origin.x + size.width / 2; }
    constexpr double midY() const { return origin.y + size.height / 2; }
    constexpr double width() const { return size.width; }
    constexpr double height() const { return size.height; }
    constexpr Point center() const { return {midX(), midY()}; }
    constexpr bool isEmpty() const { return size.isEmpty(); }
    constexpr bool operator==(const Rect &) const = default;

    // Half-open like the system's hit tests: the max edges are outside.
    constexpr bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // Unlike the point test, this one includes the max edges, so a rectangle contains itself.
    constexpr bool contains(const Rect &r) const
    {
        return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
    }
    // The strict comparisons mean that rectangles which merely share an edge do not intersect.
    constexpr bool intersects(const Rect &r) const
    {
        return !isEmpty() && !r.isEmpty() && r.minX() < maxX() && r.maxX() > minX() && r.minY() < maxY() && r.maxY() > minY();
    }
    // Insetting a width of 20 by 12 gives 20 - 24 = -4, an empty rectangle; negative arguments
    // grow it instead.
    constexpr Rect insetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy}; }
    constexpr Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    constexpr Rect intersected(const Rect &r) const
    {
        // The overlap runs from the larger minimum to the smaller maximum: spans 0 to 10 and 6 to
        // 15 give 6 to 10. Without overlap the result is the zero rectangle at (0, 0), so its
        // origin says nothing about the inputs.
        const double x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
        const double x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
        if (x1 <= x0 || y1 <= y0)
            return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr Rect united(const Rect &r) const
    {
        // An empty rectangle is skipped, since its origin would otherwise stretch the union
        // towards a place that covers nothing.
        if (isEmpty())
            return r;
        if (r.isEmpty())
            return *this;
        const double x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
        return {x0, y0, std::max(maxX(), r.maxX()) - x0, std::max(maxY(), r.maxY()) - y0};
    }
};

} // namespace geo

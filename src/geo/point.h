#pragma once

#include <cmath>

namespace geo {

// A point in the system's geometry: points, y running up, origin at the bottom left.
struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}

    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(double f) const { return {x * f, y * f}; }
    constexpr bool operator==(const Point &) const = default;

    double distance(Point o) const { return std::hypot(x - o.x, y - o.y); }
    double length() const { return std::hypot(x, y); }
};

} // namespace geo

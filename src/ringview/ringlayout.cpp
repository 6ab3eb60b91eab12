#include "ringview/ringlayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double pi = std::numbers::pi;
}

RingLayout::RingLayout(int n, double scale)
{
    const double base = n < 9 ? 52 : (n <= 12 ? 46 : 40);
    iconSize = base * scale;
    // The circumference n icons need with a gap of 14·scale between them, but never so small that the
    // centre hole closes (62 + half an icon) or the ring looks cramped (88). Only the gap scales.
    const double needed = n * (14 * scale + iconSize) / (2 * pi);
    radius = std::max({needed, 62 + iconSize / 2, 88.0});
    size = 2 * (iconSize / 2 + radius + 20);
    count = std::max(n, 1);
}

double RingLayout::step() const
{
    return 2 * pi / count;
}

double RingLayout::angle(int i) const
{
    return pi / 2 - i * 2 * pi / count;
}

int RingLayout::index(double a) const
{
    const double v = (pi / 2 - a) / (2 * pi / count);
    const long long i = std::llround(v); // halves away from zero
    return int(((i % count) + count) % count);
}

/*
 * Pure functions without state, used to place, hit and draw chips. The arc functions build on each
 * other: tooClose tests one pair, clearStep bisects on it to find the smallest free turn, and
 * arcAngles and halfSpan are made of such turns. The rest handles rectangles, the magnify timing
 * and the lean around an insertion gap.
 */
#include "ringview/chips/chipgeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ChipGeometry {

namespace {
constexpr double quarter = std::numbers::pi / 2;
constexpr double minimumGap = 12;
constexpr int halvings = 30;

// C++'s % keeps the sign of the dividend, so the second step brings negatives into 0 … n − 1: −1
// with n = 8 gives 7. n must be positive.
int wrapMod(int a, int n)
{
    return ((a % n) + n) % n;
}
} // namespace

bool tooClose(double p, double q, double radius, geo::Size item)
{
    const double dx = radius * std::abs(std::cos(p) - std::cos(q));
    const double dy = radius * std::abs(std::sin(p) - std::sin(q));
    // The larger clearance decides, so being clear on one axis is enough.
    return std::max(dx - item.width, dy - item.height) < minimumGap;
}

double clearStep(double angle, int direction, double radius, geo::Size item)
{
    // hi has not been found too close and lo is the largest turn known to be, so hi is the answer
    // to return. If even a quarter turn is too close, hi stays at π/2. For 40 by 40 chips at angle
    // 0 and radius 150, sin(step) = 52/150 gives about 0.354 rad, or 20.3°.
    double lo = 0, hi = quarter;
    for (int k = 0; k < halvings; ++k) {
        const double mid = (lo + hi) / 2;
        if (tooClose(angle, angle + direction * mid, radius, item))
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

QList<double> arcAngles(int count, double base, double radius, geo::Size item)
{
    QList<double> result;
    if (count <= 0)
        return result;
    result.append(base);
    QList<double> clockwise, counter;
    double e = base;
    // A step depends on where on the arc it starts, so each is measured from the previous chip and
    // not multiplied. Four chips give two clockwise and one counter-clockwise, in the order base,
    // −1, +1, −2.
    for (int k = 0; k < count / 2; ++k) {
        e -= clearStep(e, -1, radius, item);
        clockwise.append(e);
    }
    e = base;
    for (int k = 0; k < (count - 1) / 2; ++k) {
        e += clearStep(e, +1, radius, item);
        counter.append(e);
    }
    for (qsizetype k = 0; k < clockwise.size(); ++k) {
        result.append(clockwise[k]);
        if (k < counter.size())
            result.append(counter[k]);
    }
    return result;
}

double halfSpan(double angle, double centre, double radius, geo::Size item)
{
    return clearStep(angle, angle < centre ? -1 : +1, radius, item) / 2;
}

double boxDistance(const geo::Rect &rect, geo::Point point)
{
    const double dx = std::max({rect.minX() - point.x, point.x - rect.maxX(), 0.0});
    const double dy = std::max({rect.minY() - point.y, point.y - rect.maxY(), 0.0});
    return std::hypot(dx, dy);
}

geo::Point slideInto(const geo::Rect &rect, const geo::Rect &bounds)
{
    // Usually one of the two corrections is 0. A span from −10 to 130 in bounds 0 to 100 gets +10
    // − 30 = −20.
    const double dx = std::max(bounds.minX() - rect.minX(), 0.0) + std::min(bounds.maxX() - rect.maxX(), 0.0);
    const double dy = std::max(bounds.minY() - rect.minY(), 0.0) + std::min(bounds.maxY() - rect.maxY(), 0.0);
    return {dx, dy};
}

geo::Rect unite(const QList<geo::Rect> &rects)
{
    geo::Rect u;
    // The flag keeps the default rectangle out of the union; an empty list returns that default.
    bool first = true;
    for (const geo::Rect &r : rects) {
        // Chip frames always have a size; a plain union keeps even a degenerate one's position.
        if (first) {
            u = r;
            first = false;
            continue;
        }
        const double x0 = std::min(u.minX(), r.minX()), y0 = std::min(u.minY(), r.minY());
        u = {x0, y0, std::max(u.maxX(), r.maxX()) - x0, std::max(u.maxY(), r.maxY()) - y0};
    }
    return u;
}

geo::Rect lerp(const geo::Rect &a, const geo::Rect &b, double t)
{
    return {a.minX() + (b.minX() - a.minX()) * t, a.minY() + (b.minY() - a.minY()) * t,
            a.width() + (b.width() - a.width()) * t, a.height() + (b.height() - a.height()) * t};
}

double magnifyProgress(double elapsed, bool reduceMotion)
{
    if (reduceMotion)
        return 1;
    // Halfway, at 0.05 s, the result is already 1 − 0.5³ = 0.875. Times before the start count as
    // 0.
    const double q = elapsed <= 0 ? 0 : std::min(elapsed / 0.1, 1.0);
    return 1 - std::pow(1 - q, 3);
}

geo::Rect aspectFill(geo::Size size, const geo::Rect &rect)
{
    // The larger ratio covers both axes: 200 by 100 in 96 by 60 scales by 0.6 to 120 by 60, so
    // callers clip the overhang. Sizes below 1 count as 1 to avoid dividing by zero.
    const double k = std::max(rect.width() / std::max(size.width, 1.0), rect.height() / std::max(size.height, 1.0));
    return geo::Rect::centered(rect.center(), {size.width * k, size.height * k});
}

double lean(int i, int gap, int count, bool circular)
{
    static constexpr double table[] = {0.25, 0.14, 0.06};
    int before, after;
    if (circular) {
        if (count <= 0)
            return 0;
        // With 8 items and the gap before item 0, item 7 has before = 0 and leans +0.25, while
        // item 0 has after = 0 and leans −0.25.
        before = wrapMod(gap - 1 - i, count);
        after = wrapMod(i - gap, count);
    } else if (i >= gap) {
        after = i - gap;
        before = after + 1; // does not count: the item is on the far side of the gap
    } else {
        before = gap - 1 - i;
        after = before + 1;
    }
    if (after < before)
        return after < 3 ? -table[after] : 0;
    return before < 3 ? table[before] : 0;
}

} // namespace ChipGeometry

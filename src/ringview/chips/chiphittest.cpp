/*
 * Answers pointer and key questions from the frames and angles that chip placement left in the
 * view state. chipIndex first rules out the ring, then favours the magnified thumbnail, and only
 * then searches by box distance in a column or by angle on the arc. A dragged member's landing
 * place comes from arcAngle, which brings the pointer's angle into the turn the chips use before
 * arcInsertion compares them.
 */
#include "ringview/chips/chiphittest.h"

#include "ringview/chips/chipgeometry.h"
#include "ringview/chips/chipkinds.h"
#include "ringview/chips/chiplayout.h"
#include "ringview/chips/magnifiedpreview.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace ChipHitTest {

namespace {
constexpr double pi = std::numbers::pi;
}

double wrapAngle(double d)
{
    // fmod keeps the sign and leaves less than a full turn, so a single correction is enough: 350°
    // becomes −10°.
    d = std::fmod(d, 2 * pi);
    if (d > pi)
        d -= 2 * pi;
    else if (d < -pi)
        d += 2 * pi;
    return d;
}

std::optional<int> chipIndex(const RingViewState &s, geo::Point p, double reach)
{
    if (s.chips.isEmpty())
        return std::nullopt;
    const geo::Point c = s.ringCenter;
    const double d = p.distance(c);
    if (d < s.outerEdge() - 2)
        return std::nullopt;
    const int n = int(s.chips.size());

    if (ChipLayout::hasThumbnailChips(s) && s.selectedChip && *s.selectedChip >= 0 && *s.selectedChip < n) {
        const int sel = *s.selectedChip;
        const geo::Rect m = MagnifiedPreview::magnifiedFrame(s, sel);
        // Inside the magnified frame the selection wins even over chips it covers. In the margin
        // of `reach` around it, a chip whose resting frame holds the point wins instead, so
        // neighbours stay selectable.
        if (m.insetBy(-reach, -reach).contains(p)) {
            if (m.contains(p))
                return sel;
            for (int i = 0; i < n; ++i)
                if (i != sel && s.chips[i].frame.contains(p))
                    return i;
            return sel;
        }
    }

    if (s.activeLayout != WindowLayout::arc) {
        // The nearest row wins, and on equal distance the lower index, because only a smaller
        // distance replaces it.
        int best = 0;
        double bestDistance = ChipGeometry::boxDistance(s.chips[0].frame, p);
        for (int i = 1; i < n; ++i) {
            const double di = ChipGeometry::boxDistance(s.chips[i].frame, p);
            if (di < bestDistance) {
                best = i;
                bestDistance = di;
            }
        }
        return bestDistance <= reach ? std::optional(best) : std::nullopt;
    }

    const geo::Size item = ChipLayout::arcChipSize(s);
    const double m = std::max(item.width, item.height);
    // The outer limit is half a chip plus the tolerance beyond the arc: 150 + 20 + 10 = 180 for
    // 40-point icons at radius 150 with a reach of 10. Inwards, the whole space down to the ring
    // counts.
    if (d > reach + m / 2 + s.arcRadius)
        return std::nullopt;
    const double alpha = std::atan2(p.y - c.y, p.x - c.x);
    int best = 0;
    // The difference is wrapped because atan2 jumps at ±π while chip angles may run past it.
    double bestDiff = std::abs(wrapAngle(alpha - s.chips[0].angle));
    for (int i = 1; i < n; ++i) {
        const double di = std::abs(wrapAngle(alpha - s.chips[i].angle));
        if (di < bestDiff) {
            best = i;
            bestDiff = di;
        }
    }
    // Twice the half span is a full step, so the pointer may pass the last chip by that much and
    // still hit it.
    return bestDiff <= 2 * s.chips[best].halfSpan ? std::optional(best) : std::nullopt;
}

QList<int> keyOrder(const RingViewState &s)
{
    // The sorts are stable, so chips at equal height or angle keep their list order. With y up,
    // the greatest midY is the topmost row.
    QList<int> order(s.chips.size());
    std::iota(order.begin(), order.end(), 0);
    if (s.activeLayout == WindowLayout::column)
        std::stable_sort(order.begin(), order.end(),
                         [&](int l, int r) { return s.chips[l].frame.midY() > s.chips[r].frame.midY(); });
    else
        std::stable_sort(order.begin(), order.end(), [&](int l, int r) { return s.chips[l].angle > s.chips[r].angle; });
    return order;
}

// Returns the index of a chip, not of an app: the one whose centre is closest to the expanded
// slot's icon. Ties go to the lower index.
std::optional<int> nearestApp(const RingViewState &s)
{
    if (!s.chipsApp || s.chips.isEmpty())
        return std::nullopt;
    const double a = pi / 2 - *s.chipsApp * 2 * pi / s.layout.count;
    const geo::Point icon{s.ringCenter.x + s.layout.radius * std::cos(a), s.ringCenter.y + s.layout.radius * std::sin(a)};
    int best = 0;
    double bestDistance = s.chips[0].frame.center().distance(icon);
    for (int i = 1; i < s.chips.size(); ++i) {
        const double di = s.chips[i].frame.center().distance(icon);
        if (di < bestDistance) {
            best = i;
            bestDistance = di;
        }
    }
    return best;
}

int memberChipCount(const RingViewState &s)
{
    for (int i = 0; i < s.chips.size(); ++i)
        if (ChipKinds::of(s.chips[i]) == ChipKinds::Case::more)
            return i;
    return int(s.chips.size());
}

double arcAngle(const RingViewState &s, geo::Point p)
{
    const double alpha = std::atan2(p.y - s.ringCenter.y, p.x - s.ringCenter.x);
    if (s.chips.isEmpty())
        return alpha;
    // std::round rounds halves away from zero.
    const double k = std::round((s.chips.first().angle - alpha) / (2 * pi));
    return alpha + 2 * pi * k;
}

int arcInsertion(const RingViewState &s, geo::Point p)
{
    const double alpha = arcAngle(s, p);
    const int members = memberChipCount(s);
    int count = 0;
    // With members at 60°, 40° and 20° and the pointer at 30° the result is 2, between the second
    // and the third. This is an insertion index only while the members run by decreasing angle;
    // more chips are not counted.
    for (int i = 0; i < members; ++i)
        if (s.chips[i].angle > alpha)
            ++count;
    return count;
}

} // namespace ChipHitTest

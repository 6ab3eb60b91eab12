/*
 * Works out where the enlarged picture of the selected chip sits and which area must be redrawn
 * for it, from the view's state and a clock value alone. openPreview takes the final rectangle
 * from magnifiedFrame and interpolates towards it; magnifiedFrame tries shrinking sizes, placing
 * each with outwardFrame on the arc or columnPosition beside a column. chipsArea joins that result
 * with chipsBaseRect. The chips must already be laid out, since their frames and angles are read
 * here.
 */
#include "ringview/chips/magnifiedpreview.h"

#include "ringview/chips/chipgeometry.h"
#include "ringview/chips/chipkinds.h"
#include "ringview/chips/chiplayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace MagnifiedPreview {

namespace {
using ChipKinds::Case;
constexpr double defaultAspect = 1.6;
constexpr double heightLimit = 19.0 / 28.0;
constexpr double desktopsWidth = 180;
constexpr double shrink = 0.88;
constexpr double smallestWidth = 160;
constexpr double besideColumn = 14;
constexpr double margin = 30;

geo::Rect grown(const geo::Rect &r, double by)
{
    return r.insetBy(-by, -by);
}

bool firstIsDesktop(const RingViewState &s)
{
    return !s.chips.isEmpty() && ChipKinds::of(s.chips.first()) == Case::desktop;
}

// The selected chip when it is a thumbnail that can be magnified.
std::optional<int> selectedThumbnail(const RingViewState &s)
{
    if (!ChipLayout::hasThumbnailChips(s) || !s.selectedChip || *s.selectedChip < 0 ||
        *s.selectedChip >= s.chips.size())
        return std::nullopt;
    return *s.selectedChip;
}

// Candidates are listed in order of preference. The first one wins that lies in the placement
// area, clears the chips and keeps 4 points off the ring's outer edge.
geo::Rect columnPosition(const RingViewState &s, const geo::Rect &f, geo::Size size)
{
    const geo::Rect cb = ChipLayout::chipsBounds(s);
    const geo::Rect B = s.placementArea();
    const double w = size.width, h = size.height;
    const bool right = cb.midX() >= s.ringCenter.x;
    auto clampY = [&](geo::Rect r) {
        // Shifts only vertically; a candidate too wide for its side keeps its x and fails the
        // containment test below.
        return r.offsetBy(0, std::max(B.minY() - r.minY(), 0.0) + std::min(B.maxY() - r.maxY(), 0.0));
    };

    QList<geo::Rect> cands;
    cands.append(clampY({right ? cb.maxX() + besideColumn : cb.minX() - besideColumn - w, f.midY() - h / 2, w, h}));
    const double room = right ? B.maxX() - cb.maxX() - besideColumn : cb.minX() - besideColumn - B.minX();
    // Before changing sides, the preview is narrowed to the free room at the same proportions:
    // with 200 points free, 280 × 175 becomes 200 × 125.
    if (room >= smallestWidth && room < w) {
        const double nh = room * h / w;
        cands.append(clampY({right ? cb.maxX() + besideColumn : cb.minX() - besideColumn - room,
                             f.midY() - nh / 2, room, nh}));
    }
    cands.append(clampY({right ? cb.minX() - besideColumn - w : cb.maxX() + besideColumn, f.midY() - h / 2, w, h}));
    const double x = right ? cb.maxX() - w : cb.minX();
    geo::Rect over{x, cb.maxY() + besideColumn, w, h};
    geo::Rect under{x, cb.minY() - besideColumn - h, w, h};
    // The side of the column nearer to the selected chip is tried first.
    if (f.midY() < cb.midY())
        std::swap(over, under);
    cands.append(over);
    cands.append(under);

    for (const geo::Rect &r : cands)
        if (B.contains(r) && !r.intersects(cb) &&
            ChipGeometry::boxDistance(r, s.ringCenter) >= s.outerEdge() + 4)
            return r;
    // Nothing fits: the preferred spot is returned although it failed, and magnifiedFrame tests it
    // again and retries smaller.
    return cands.first();
}
} // namespace

QImage picture(const RingViewState &s, const WindowChip &chip, bool preferSmall)
{
    const std::optional<quint32> number = ChipKinds::windowNumber(chip);
    if (!number)
        return {};
    if (preferSmall && s.smallThumbnail) {
        QImage small = s.smallThumbnail(*number);
        if (!small.isNull())
            return small;
    }
    return s.thumbnail ? s.thumbnail(*number) : QImage();
}

geo::Rect outwardFrame(const RingViewState &s, geo::Size size, const WindowChip &chip)
{
    const double a = chip.angle;
    const double ca = std::abs(std::cos(a)), sa = std::abs(std::sin(a));
    // Half the difference of the two boxes' extents along the chip's direction. At angle 0,
    // growing 96 × 60 to 160 × 100 gives 32: the centre moves out 32 points and the inner edge
    // stays put.
    const double extra = (ca * size.width + sa * size.height - (ca * chip.frame.width() + sa * chip.frame.height())) / 2;
    const double R = s.arcRadius + std::max(extra, 0.0);
    const geo::Rect r = geo::Rect::centered({s.ringCenter.x + R * std::cos(a), s.ringCenter.y + R * std::sin(a)}, size);
    const geo::Point d = ChipGeometry::slideInto(r, s.placementArea());
    return r.offsetBy(d.x, d.y);
}

geo::Rect magnifiedFrame(const RingViewState &s, int index)
{
    const WindowChip &chip = s.chips[index];
    double aspect = defaultAspect;
    if (ChipKinds::of(chip) == Case::window) {
        const QImage p = picture(s, chip);
        if (!p.isNull())
            aspect = double(p.width()) / (p.height() == 0 ? 1 : p.height());
    }
    double W = firstIsDesktop(s) ? std::min(s.previewWidth, desktopsWidth) : s.previewWidth;
    const bool arc = s.activeLayout == WindowLayout::arc;
    // Half a point of slack keeps a frame slid exactly to the border from failing on rounding.
    const geo::Rect B = grown(s.placementArea(), 0.5);
    const geo::Rect cb = ChipLayout::chipsBounds(s);
    for (;;) {
        geo::Size size;
        // Pictures narrower than 28:19 are limited by height: at W = 280 a square one becomes 190
        // × 190, while one of aspect 1.6 becomes 280 × 175.
        if (W * heightLimit < W / aspect) {
            size.height = W * heightLimit;
            size.width = size.height * aspect;
        } else {
            size = {W, W / aspect};
        }
        const geo::Rect frame = arc ? outwardFrame(s, size, chip) : columnPosition(s, chip.frame, size);
        // The last size is returned untested, which ends the loop. From 280 the widths run 280,
        // 246.4, 216.8, 190.8, 167.9. Desktops, capped at 180, never shrink, since 180 × 0.88 is
        // already below 160.
        if (W * shrink < smallestWidth)
            return frame;
        if (B.contains(frame) && ChipGeometry::boxDistance(frame, s.ringCenter) >= s.outerEdge() + 4 &&
            (arc || !frame.intersects(cb)))
            return frame;
        W *= shrink;
    }
}

QList<int> arcNeighbors(const RingViewState &s, int index)
{
    if (index < 0 || index >= s.chips.size())
        return {};
    QList<int> order(s.chips.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorted by angle, so the list order need not follow the arc. The end chips get one neighbour;
    // there is no wrap-around.
    std::stable_sort(order.begin(), order.end(), [&](int l, int r) { return s.chips[l].angle < s.chips[r].angle; });
    const qsizetype at = order.indexOf(index);
    QList<int> result;
    if (at > 0)
        result.append(order[at - 1]);
    if (at + 1 < order.size())
        result.append(order[at + 1]);
    return result;
}

geo::Rect chipsBaseRect(const RingViewState &s)
{
    if (s.chips.isEmpty())
        return {};
    geo::Rect r = ChipLayout::chipsBounds(s);
    // On the arc the track behind the chips reaches past the end chips.
    if (s.activeLayout == WindowLayout::arc)
        r = r.united(ChipLayout::arcTrackBounds(s));
    if (ChipLayout::hasThumbnailChips(s) && s.selectedChip && *s.selectedChip >= 0 &&
        *s.selectedChip < s.chips.size() && s.activeLayout == WindowLayout::arc) {
        // The neighbours' enlarged frames, 107.52 × 67.2 for a 96 × 60 chip, can reach past the
        // plain chip bounds.
        for (int n : arcNeighbors(s, *s.selectedChip)) {
            const WindowChip &c = s.chips[n];
            r = r.united(outwardFrame(s, c.frame.size * 1.12, c));
        }
    }
    return grown(r, margin);
}

std::optional<Open> openPreview(const RingViewState &s, double now)
{
    const std::optional<int> sel = selectedThumbnail(s);
    if (!sel)
        return std::nullopt;
    if (firstIsDesktop(s) && s.activeLayout == WindowLayout::column)
        return std::nullopt;
    const geo::Rect f = s.chips[*sel].frame;
    // On the arc the preview grows out of the whole chip, in a column out of a 60-point-wide box
    // inset 6 points into it.
    const geo::Rect start = s.activeLayout == WindowLayout::arc ? f : geo::Rect(f.minX() + 6, f.minY() + 6, 60, f.height() - 12);
    const geo::Rect end = magnifiedFrame(s, *sel);
    const double t = ChipGeometry::magnifyProgress(now - s.chipSelectedAt, s.reduceMotion);
    return Open{*sel, ChipGeometry::lerp(start, end, t)};
}

geo::Rect chipsArea(const RingViewState &s, double now)
{
    if (s.chips.isEmpty())
        return {};
    geo::Rect r = chipsBaseRect(s);
    if (const auto p = openPreview(s, now))
        r = r.united(grown(p->rect, margin));
    return r;
}

bool animating(const RingViewState &s, double now)
{
    if (!selectedThumbnail(s) || s.reduceMotion)
        return false;
    return ChipGeometry::magnifyProgress(now - s.chipSelectedAt, false) < 1;
}

} // namespace MagnifiedPreview

/*
 * Decides where the chips of an expanded slot go and writes the result into the view state. show
 * stores the chips first, since the placement functions read and shorten that list, then tries the
 * arc if the kind of the first chip allows it and falls back to a column. placeArc sets the arc
 * radius and each chip's frame, angle and half span; placeColumn sets frames only. The bounds and
 * track queries read these values, so they make sense only after a placement.
 */
#include "ringview/chips/chiplayout.h"

#include "ring/appsource.h"
#include "ring/colorpaths.h"
#include "ringview/canvas/draw.h"
#include "ringview/chips/chipgeometry.h"
#include "ringview/chips/chipkinds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ChipLayout {

namespace {
using ChipKinds::Case;
constexpr double pi = std::numbers::pi;
constexpr double wideSpan = 230 * pi / 180;   // files, members, overflow apps, actions
constexpr double narrowSpan = 150 * pi / 180; // windows, Desktops
// The limit includes the more chip.
constexpr int windowLimit = 9;
constexpr double turnStep = 6 * pi / 180;
constexpr int turns = 16; // ±96°
// The clear gap between the ring's outer edge and a column of chips.
constexpr double columnGap = 12;
// The arc of chips starts this far beyond the ring icons' outer edges: the ring body's 12 and 26 more.
constexpr double arcClearance = 12 + 26;

// Slot 0 is at the top and higher slots follow clockwise, so the angle falls as `app` grows.
double slotAngle(const RingViewState &s, int app)
{
    return pi / 2 - app * 2 * pi / s.layout.count;
}

struct Column {
    double width;
    double rowHeight;
    double pitch() const { return rowHeight + 5; }
};

Column columnOf(const RingViewState &s)
{
    return hasThumbnailChips(s) ? Column{280, 48} : Column{240, 28};
}

} // namespace

bool hasThumbnailChips(const RingViewState &s)
{
    if (s.chips.isEmpty())
        return false;
    // The first chip speaks for the whole group. A more chip can be first when a column has room
    // for a single row.
    const Case first = ChipKinds::of(s.chips.first());
    if (first == Case::desktop)
        return true;
    return s.showsThumbnails && (first == Case::window || first == Case::more);
}

geo::Rect chipsBounds(const RingViewState &s)
{
    QList<geo::Rect> frames;
    for (const WindowChip &c : s.chips)
        frames.append(c.frame);
    return ChipGeometry::unite(frames);
}

std::pair<double, double> arcTrack(const RingViewState &s)
{
    if (s.chips.isEmpty())
        return {0, 0};
    // All chips are scanned because their list order need not follow the arc: without a fixed
    // order they alternate around the centre.
    double lo = s.chips[0].angle - s.chips[0].halfSpan, hi = s.chips[0].angle + s.chips[0].halfSpan;
    for (const WindowChip &c : s.chips) {
        lo = std::min(lo, c.angle - c.halfSpan);
        hi = std::max(hi, c.angle + c.halfSpan);
    }
    return {lo, hi};
}

geo::Rect arcTrackBounds(const RingViewState &s)
{
    if (s.chips.isEmpty())
        return {};
    const auto [lo, hi] = arcTrack(s);
    const QRectF band = ColorPaths::outline(Draw::arc(s.ringCenter, s.arcRadius, lo, hi), RingLook::trackWidth).boundingRect();
    return {band.x(), band.y(), band.width(), band.height()};
}

geo::Size arcChipSize(const RingViewState &s)
{
    return hasThumbnailChips(s) ? geo::Size{96, 60} : geo::Size{40, 40};
}

void show(RingViewState &s, const QList<WindowChip> &chips, int app, bool inOrder)
{
    if (chips.isEmpty()) {
        hide(s);
        return;
    }
    s.chips = chips;
    s.chipsApp = app;
    s.chipsInOrder = inOrder;
    s.selectedChip.reset();

    const Case first = ChipKinds::of(chips.first());
    // The access chip always gets a column. Desktops take the arc also when the window layout is
    // off, while windows need the arc setting.
    const bool tryArc = first != Case::allowAccess &&
                        (s.windowLayout == WindowLayout::arc || ChipKinds::isListKind(first) ||
                         (first == Case::desktop && s.windowLayout == WindowLayout::off));
    if (tryArc && placeArc(s, app)) {
        s.activeLayout = WindowLayout::arc;
        return;
    }
    s.chips = chips; // undo the arc's folding into a "more" chip
    s.activeLayout = WindowLayout::column;
    placeColumn(s, app);
}

void hide(RingViewState &s)
{
    if (s.chips.isEmpty())
        return;
    s.chips.clear();
    s.chipsApp.reset();
    s.selectedChip.reset();
}

// Needs at least one chip. A false result still leaves the list folded and arcRadius set, which is
// why show restores the chips before it places a column.
bool placeArc(RingViewState &s, int app)
{
    const Case first = ChipKinds::of(s.chips.first());
    const bool list = ChipKinds::isListKind(first);
    const int limit = list ? AppSource::maxOverflow : windowLimit;
    const double span = list ? wideSpan : narrowSpan;
    if (limit < s.chips.size()) {
        // The more chip takes one of the allowed places, so it counts itself out: 12 windows with
        // a limit of 9 keep 8 and add \"+4\".
        const int n = int(s.chips.size()) - (limit - 1);
        s.chips = s.chips.first(limit - 1);
        s.chips.append(ChipKinds::more(n));
    }

    const geo::Size item = arcChipSize(s);
    const double base = slotAngle(s, app);
    const geo::Rect bounds = s.placementArea();
    const int count = int(s.chips.size());

    double radius = s.layout.iconSize / 2 + s.layout.radius + arcClearance + std::max(item.width, item.height) / 2;
    // A larger radius needs smaller turns between chips. A spread of 200° against 150° enlarges
    // the radius by a third; since the relation is not exactly proportional this is repeated, at
    // most three times, and the last radius is used as it is.
    for (int grow = 0; grow < 3; ++grow) {
        const QList<double> a = ChipGeometry::arcAngles(count, base, radius, item);
        const auto [lo, hi] = std::minmax_element(a.begin(), a.end());
        const double spread = *hi - *lo;
        if (spread <= span)
            break;
        radius *= spread / span;
    }
    s.arcRadius = radius;

    for (int k = 0; k <= 2 * turns; ++k) {
        // base, +6°, −6°, +12°, −12°, … ±96°
        const int step = (k + 1) / 2;
        const double centre = base + (k % 2 == 1 ? step : -step) * turnStep;
        QList<double> angles = ChipGeometry::arcAngles(count, centre, radius, item);
        // arcAngles puts the first chips nearest the centre. Sorting by falling angle makes the
        // list run clockwise along the arc instead.
        if (s.chipsInOrder)
            std::sort(angles.begin(), angles.end(), std::greater<>());
        QList<geo::Rect> frames;
        bool fits = true;
        for (double a : angles) {
            const geo::Rect f = geo::Rect::centered(
                {s.ringCenter.x + radius * std::cos(a), s.ringCenter.y + radius * std::sin(a)}, item);
            // One chip outside the area rejects this centre. As the turns are tried from small to
            // large, the first that fits stays closest to the slot.
            if (!bounds.contains(f)) {
                fits = false;
                break;
            }
            frames.append(f);
        }
        if (!fits)
            continue;
        // Chips are written only once all frames fit, so a rejected centre leaves no partial
        // placement.
        for (int i = 0; i < count; ++i) {
            s.chips[i].frame = frames[i];
            s.chips[i].angle = angles[i];
            s.chips[i].halfSpan = ChipGeometry::halfSpan(angles[i], centre, radius, item);
        }
        return true;
    }
    return false;
}

int rowsThatFit(double height, double rowHeight)
{
    // The last row needs no gap after it, hence the 5 added to the height: 300 points with
    // 28-point rows give 305 / 33, so 9 rows. At least one row is always granted.
    return std::max(1, int(std::floor((height + 5) / (rowHeight + 5))));
}

void placeColumn(RingViewState &s, int app)
{
    const Column col = columnOf(s);
    const geo::Rect bounds = s.placementArea();

    // A column taller than the area would push rows off screen, out of reach of pointer and keys: keep
    // the rows that fit and fold the rest into one "more" row, as the arc does.
    const int fit = rowsThatFit(bounds.height(), col.rowHeight);
    if (s.chips.size() > fit) {
        const int n = int(s.chips.size()) - (fit - 1);
        s.chips = s.chips.first(fit - 1);
        s.chips.append(ChipKinds::more(n));
    }
    const int n = int(s.chips.size());

    const double a = slotAngle(s, app);
    const double sn = std::sin(a), cs = std::cos(a);
    const geo::Point c = s.ringCenter;
    const geo::Point icon{c.x + s.layout.radius * cs, c.y + s.layout.radius * sn};
    const double rOut = s.outerEdge();
    const double W = col.width, h = col.rowHeight, pitch = col.pitch();

    auto rows = [&](double x, auto y) {
        QList<geo::Rect> r;
        for (int i = 0; i < n; ++i)
            r.append({x, y(i), W, h});
        return r;
    };
    // Row 0 lies next to the ring and the others move away from it. Beside the ring, row 0 is
    // level with the icon and the rest run down from an upper slot or up from a lower one.
    auto above = [&] { return rows(icon.x - W / 2, [&](int i) { return c.y + rOut + columnGap + i * pitch; }); };
    auto below = [&] { return rows(icon.x - W / 2, [&](int i) { return c.y - rOut - columnGap - h - i * pitch; }); };
    auto side = [&](bool right) {
        const double x = right ? c.x + rOut + columnGap : c.x - rOut - columnGap - W;
        return rows(x, [&](int i) { return sn >= 0 ? icon.y - h / 2 - i * pitch : icon.y - h / 2 + i * pitch; });
    };

    QList<QList<geo::Rect>> candidates;
    // A sine beyond 0.8 means the slot is within about 37° of the vertical, where a column above
    // or below comes first. It may appear again later in the list, which only repeats the same
    // test.
    if (std::abs(sn) > 0.8)
        candidates.append(sn > 0 ? above() : below());
    candidates.append(side(cs >= 0));
    if (sn >= 0) {
        candidates.append(above());
        candidates.append(below());
    } else {
        candidates.append(below());
        candidates.append(above());
    }
    candidates.append(side(cs < 0));

    // The group moves as one, so the spacing between rows is kept.
    auto slid = [&](QList<geo::Rect> group) {
        const geo::Rect u = ChipGeometry::unite(group);
        if (bounds.contains(u))
            return group;
        const geo::Point d = ChipGeometry::slideInto(u, bounds);
        for (geo::Rect &r : group)
            r = r.offsetBy(d.x, d.y);
        return group;
    };

    std::optional<QList<geo::Rect>> chosen;
    for (const QList<geo::Rect> &cand : candidates) {
        QList<geo::Rect> moved = slid(cand);
        // Sliding may bring rows closer than the 12 points they start with, but each must stay 4
        // clear of the ring.
        const bool clear = std::all_of(moved.begin(), moved.end(), [&](const geo::Rect &r) {
            return ChipGeometry::boxDistance(r, c) >= rOut + 4;
        });
        if (clear) {
            chosen = moved;
            break;
        }
    }
    // If no candidate stays clear, the preferred one is used anyway, moved into the area.
    QList<geo::Rect> frames = chosen ? *chosen : slid(candidates.first());
    // Only the frames are sorted, so chip 0 gets the top row; otherwise it keeps the row the
    // candidate began with.
    if (s.chipsInOrder)
        std::stable_sort(frames.begin(), frames.end(),
                         [](const geo::Rect &l, const geo::Rect &r) { return l.minY() > r.minY(); });
    for (int k = 0; k < n; ++k)
        s.chips[k].frame = frames[k];
}

} // namespace ChipLayout

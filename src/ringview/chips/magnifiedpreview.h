#pragma once

#include "ringview/ringviewstate.h"

#include <optional>

// The large preview of a selected thumbnail chip: on the arc the chip grows outward from the ring, in the
// column a preview opens beside the column. Its final frame, its frame during the 0.1-second opening, the
// arc neighbours drawn enlarged beside it, and the area the chips and the preview cover.
namespace MagnifiedPreview {

struct Open {
    int index = 0;
    geo::Rect rect;
    bool operator==(const Open &) const = default;
};

// The final frame of chip `index`'s preview; `index` must be a chip index.
geo::Rect magnifiedFrame(const RingViewState &s, int index);
// A rectangle of `size` on the arc at the chip's angle, its inner edge where the chip's is, kept inside B.
geo::Rect outwardFrame(const RingViewState &s, geo::Size size, const WindowChip &chip);
// The chips just clockwise and counter-clockwise of `index` along the arc; empty for a bad index.
QList<int> arcNeighbors(const RingViewState &s, int index);
// The chips' redraw area without the open preview: their bounds (on the arc with the track behind them and
// the enlarged arc neighbours of a selected thumbnail) grown by 30; zero without chips.
geo::Rect chipsBaseRect(const RingViewState &s);
// The selected thumbnail's preview at time `now` (seconds of the view's clock), or nothing.
std::optional<Open> openPreview(const RingViewState &s, double now);
// chipsBaseRect joined with the open preview grown by 30: what every chip change marks for redraw.
geo::Rect chipsArea(const RingViewState &s, double now);
// Whether the opening animation still runs at `now`, so the chips area needs another redraw.
bool animating(const RingViewState &s, double now);
// The picture of a window chip: the small source first when set and it has one, else the full one.
QImage picture(const RingViewState &s, const WindowChip &chip, bool preferSmall = true);

} // namespace MagnifiedPreview

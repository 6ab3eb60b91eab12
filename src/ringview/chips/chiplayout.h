#pragma once

#include "ringview/ringviewstate.h"

// Lays out the chips fanned out beside a ring slot: on the outer arc, turned away from the screen edges
// when needed and with surplus chips folded into one "more" chip, or in a column beside the ring at the
// first of up to five positions that keeps clear of it. Pure geometry on the view's state.
namespace ChipLayout {

// Thumbnail chips (windows with thumbnails on, Desktops) are larger on the arc and in the column.
bool hasThumbnailChips(const RingViewState &s);
// The union of the chip frames; the zero rectangle without chips.
geo::Rect chipsBounds(const RingViewState &s);
// 96 × 60 for thumbnail chips, 40 × 40 otherwise.
geo::Size arcChipSize(const RingViewState &s);
// The angles the track behind the chips on the arc runs between: the smallest chip angle less its half span
// to the largest plus its. Only for chips on the arc.
std::pair<double, double> arcTrack(const RingViewState &s);
// What the track covers: the band RingLook::trackWidth wide along it, its round ends included. It reaches
// past the end chips' frames (furthest where the arc runs diagonally), so the chips' area must hold it.
geo::Rect arcTrackBounds(const RingViewState &s);

// Replaces the chips with `chips` placed beside slot `app` and clears the chip selection (through the
// caller: the state's selectedChip is set to none here, the widget stamps the clock). An empty list hides.
void show(RingViewState &s, const QList<WindowChip> &chips, int app, bool inOrder);
// Removes the chips; the last layout and arc radius stay.
void hide(RingViewState &s);

// The steps of show(), for tests and renderers: whether every chip found room on the arc (then frames,
// angles, half spans and arcRadius are set), and the column placement.
bool placeArc(RingViewState &s, int app);
void placeColumn(RingViewState &s, int app);

// How many rows of `rowHeight` fit into `height` with 5 points between rows; at least 1.
int rowsThatFit(double height, double rowHeight);

} // namespace ChipLayout

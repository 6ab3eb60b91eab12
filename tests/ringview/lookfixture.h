#pragma once

#include "ring/ringapp.h"
#include "ringview/canvas/canvas.h"
#include "ringview/looks/ringlook.h"
#include "ringview/looks/ringscene.h"

#include <QImage>
#include <QList>

#include <optional>

// A ring to draw the looks with: apps with plain coloured icons, a scene around them, and the slot loop
// that the ring view runs for one frame, so the looks can be drawn and measured without the view itself.
namespace LookFixture {

// Hues of the fixture icons, one per slot, far from every look's own colours.
QColor iconColor(int slot);
// n apps whose icons are squares of iconColor(i), every other one running (pid 1000 + i).
QList<RingApp> apps(int n);
// The scene of those apps centred in the ring's square (origin at its bottom-left corner).
RingScene scene(int n, bool dark, std::optional<int> selected = std::nullopt, double scale = 1);

// One frame in the callers' order: body; per slot the icon square at the look's icon scale, the icon, the
// running mark (slot 0's app is the frontmost) and a window-count badge for slots with `windowCounts` ≥ 2;
// then overlay and centre.
void drawFrame(const RingLook &look, const RingScene &scene, Canvas &canvas, const QList<int> &windowCounts = {});

// The frame drawn into a transparent picture of the ring's square at `pixelRatio` pixels per point.
QImage render(const RingLook &look, const RingScene &scene, double pixelRatio, const QList<int> &windowCounts = {});

} // namespace LookFixture

#pragma once

#include "ring/ringapp.h"
#include "ringview/looks/ringlook.h"

#include <QImage>
#include <QList>
#include <QSizeF>

#include <functional>
#include <optional>

class RingView;

// Staged pictures of the ring for documentation: a fixed desktop of sample apps and a scene that draws the
// ring over a picture, the way the live ring draws over the desktop.
namespace DocsShots {

struct Staged {
    QList<RingApp> apps; // the staged ring entries, each with a staged process id
};

// The sample apps: installed apps of this machine in name order (at most eight), shown as running.
Staged stage(bool dark);

// A ring view of `size` points with the staged apps, its default layout, the centre (the canvas centre when
// none) and the look, set up further by `setUp`, drawn over `wallpaper` stretched across the canvas with the
// look's backdrop; the picture has twice the canvas size in pixels.
QImage scene(const Staged &staged, LookRef look, bool dark, QSizeF size, std::optional<QPointF> center,
             const QImage &wallpaper, const std::function<void(RingView &)> &setUp = {});

} // namespace DocsShots

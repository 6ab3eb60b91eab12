#pragma once

#include "docs/backdrops.h"
#include "docs/stagedcast.h"
#include "ringview/looks/ringlook.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class Canvas;
class RingView;

// One documentation scene: the real ring view filled with the staged cast over a desktop, and its file.
namespace DocsShots {

struct SceneOptions {
    QSizeF size{1240, 820};
    std::optional<QPointF> center; // points from the bottom-left; none: the middle
    double margin = 44;
    bool crop = false;
    QImage wallpaper;                        // null: the generated desktop of the size and appearance
    std::function<void(Canvas &)> overlay;   // drawn over the ring, in the scene's points (y up)
};

// One picture of the real ring view filled with `staged`, set up by `setUp`, over the desktop and the look's
// backdrop, at `scale` pixels per point; cropped to the ring, its chips and the margin when asked. Main thread.
QImage scene(const Staged &staged, LookRef look, bool dark, const SceneOptions &options,
             const std::function<void(RingView &)> &setUp);
// The crop rectangle of a scene, in points (y up): the ring's square, the chips and the selected
// thumbnail's preview, grown by `margin`, clipped to the view and widened to whole points.
struct CropArea {
    double x, y, width, height;
};
CropArea cropArea(const RingView &view, double margin);

// Writes `image` as `dir`/`name`.png, or as .jpg (quality 86) no wider than `maxWidth` when `photo`; prints
// "wrote <file> (<w>×<h>)" after a write that succeeded, else the reason on standard error.
bool save(const QImage &image, const QString &dir, const QString &name, bool photo = false, int maxWidth = 1600);

} // namespace DocsShots

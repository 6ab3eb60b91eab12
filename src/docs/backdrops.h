#pragma once

#include "ringview/looks/ringlook.h"
#include "ringview/wallpaper.h"

#include <QImage>
#include <QSizeF>
#include <QString>

class QPainter;
struct RingViewState;

// The desktops the documentation pictures are drawn over, and the looks' frosted backdrops on them.
namespace DocsShots {

// Pixels per point of every documentation, film and cover picture.
inline constexpr int scale = Wallpaper::scale;

// The tree the program was built in: the folder two levels above the executable (<root>/build/src/ondrel).
// The generated wallpapers and the landing photo are read from under it.
QString sourceRoot();

// A transparent picture of `size` points at `scale` pixels per point (device pixel ratio `scale`), sRGB.
QImage bitmap(QSizeF size);
// The generated desktop of Wallpaper::picture (or the dark photo).
QImage wallpaper(QSizeF size, bool dark);
// The landing photo filling `size`, darkened towards its left side; null when the photo cannot be read.
QImage lakeWallpaper(QSizeF size);
// The picture blurred (deviation 60 pixels, edges extended) and saturated 1.4 times; same pixel size.
// Null for a null picture.
QImage blur(const QImage &image);
// The same blur held at an eighth of the picture's sides (the blur leaves nothing finer; `blur` works it out
// at that size too and scales it back), for a picture whose backdrops are drawn many times over: a film's
// scene. drawBackdrop scales it back when it draws.
QImage blurReduced(const QImage &image);
// The look's frosted backdrop behind the ring of `view` (disc, veil or band of the blurred desktop, tinted),
// drawn into `painter`, which must map the view's bounds in points (y down). `blurred`: the desktop already
// blurred, at its size or smaller; else it is blurred here. Nothing for a look without a backdrop.
void drawBackdrop(const RingLook &look, const RingViewState &view, const QImage &wallpaper, const QImage &blurred,
                  double alpha, bool dark, QPainter &painter);

} // namespace DocsShots

#pragma once

#include <QImage>
#include <QSizeF>

class QPainter;

// A desktop picture drawn without a window system: the live ring preview in Settings shows it when it
// cannot read the user's own, and the documentation renderers draw their scenes over it.
namespace Wallpaper {

// Pixels per point of every picture drawn here.
inline constexpr int scale = 2;

// A desktop picture of `size` points (scale × size pixels, with that device pixel ratio). Dark: the photo
// named by the "docsDarkWallpaper" preference when it can be read, scaled to fill and centred; otherwise a
// base colour with three soft radial glows in the light or the dark palette. Never fails.
QImage picture(QSizeF size, bool dark);
// The same picture painted straight onto `painter`, whose space is in points with (0, 0) at the top left,
// over the rectangle of `size` points: no picture of its own is made.
void paint(QPainter &painter, QSizeF size, bool dark);

// The photo under "docsDarkWallpaper"; null when the preference is missing or the file cannot be read.
// Read once per process.
const QImage &darkPhoto();

} // namespace Wallpaper

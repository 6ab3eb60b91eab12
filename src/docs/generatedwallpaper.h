#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// The two generated desktop pictures behind the launch film, its end card and the cover: a warm field of
// large coloured glows blurred into one another under a faint grain, in Display P3. `--wallpapers` renders
// them; the film reads them back from `folder()` and falls back to the documentation backdrop without them.
// (The documentation backdrop itself is Wallpaper::picture, ringview/wallpaper.h.)
namespace Wallpaper {

inline constexpr QSize pixels{5120, 3200};

// One coloured light: its Display P3 colour, centre as fractions of the width and height from the
// bottom-left corner, outer radius as a fraction of the width, opacity at the centre.
struct Glow {
    QColor color;
    double x, y, radius, alpha;
};
QColor base(bool dark);
const QList<Glow> &glows(bool dark);
// The grain's opacity factor: 0.035 dark, 0.025 light.
double grain(bool dark);

// <source tree>/media/launch/wallpapers.
QString folder();
// The picture file of an appearance: "ondrel-dark.jpg" or "ondrel-light.jpg".
QString fileName(bool dark);
QString url(bool dark);
// The picture in `folder()`, read on every call, made smaller as it is read to no less than what covers
// `cover` pixels when that is given; null when it is missing or unreadable.
QImage image(bool dark, QSizeF cover = {});

// A new 5120 × 3200 picture tagged Display P3: the base colour, the glows drawn in order, a blur of
// deviation 120 pixels with the edges extended, and the grain laid over it. Null when it cannot be made.
QImage render(bool dark);
// Creates `folder` and writes the light picture, then the dark one, as JPEG (quality 92); prints "wrote " and
// the file name after each write that succeeded. Both names are asked for first: when either is refused
// (DocsOutput::mayWrite) nothing is drawn. False when one could not be written.
bool renderAll(const QString &folder);

} // namespace Wallpaper

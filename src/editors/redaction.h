#pragma once

#include "geo/rect.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSizeF>

#include <optional>

// Burning redaction boxes into a still picture: each box covered with a solid colour, a Gaussian blur or
// coarse blocks. The strength of the blur and the size of the blocks are measured in pixels of the full-size
// picture, so a preview burned into a scaled-down copy looks like the saved picture. Main thread.
//
// Boxes are in pixels of the picture handed over, origin at its bottom-left corner, y up; later boxes are
// drawn over earlier ones, and every blurred or pixelated box shows the unredacted picture.
namespace Redaction {

enum class Style { solid = 0, blur = 1, pixelate = 2 };
// The style of a stored raw value; none for any other number.
std::optional<Style> style(int raw);

// How hard a box of `width` by `height` full-size pixels is hidden: the blur's sigma in full-size pixels,
// and the blocks of a pixelation across and up.
struct Strength {
    double sigma = 0;
    int columns = 0;
    int rows = 0;
    friend bool operator==(const Strength &, const Strength &) = default;
};
Strength strength(double width, double height);

// The pixels of `picture` a box touches (edges widened to whole pixels, clipped to the picture), as a
// rectangle of the image (y down); empty when the box lies outside it.
QRect pixels(const geo::Rect &box, QSize picture);

// A copy of `image` with `boxes` burned in; `pixelsPerOriginal` is the image's width over the full-size
// picture's (1 for the picture itself). None when the copy cannot be made or any box that touches the
// picture cannot be hidden: a redacted copy never shows a box unredacted.
std::optional<QImage> apply(const QImage &image, const QList<geo::Rect> &boxes, double pixelsPerOriginal, Style style,
                            const QColor &fill);

// `image` drawn at `size` (whole pixels, truncated) with smooth filtering; none for a size that is not finite
// and positive, or when the copy cannot be made.
std::optional<QImage> scaled(const QImage &image, QSizeF size);

} // namespace Redaction

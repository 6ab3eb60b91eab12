#pragma once

#include <QImage>

// The blurs and tone changes of the documentation's large pictures (desktops of a few million pixels): the
// work is spread over the threads of Qt's global pool.
namespace ImageBlur {

// The three box widths whose passes in a row match a Gaussian of deviation `sigma` pixels, as radii.
struct Radii {
    int r[3];
};
Radii boxRadii(double sigma);

// A Gaussian blur of deviation `sigma` pixels, approximated by three box passes along the rows and the
// columns; pixels beyond the edges repeat the edge. In place, on a 32-bit premultiplied picture (other
// formats are converted first). Below half a pixel nothing changes. From a deviation of 12 pixels on the
// passes run on the picture scaled down by a power of two (up to 8), and the result is scaled back up.
void gaussian(QImage &image, double sigma);
// The same passes at full size.
void blurInPlace(QImage &image, double sigma);

// Moves every colour away from its luminance by `factor` (1 leaves it, 0 makes grey), as a colour-controls
// filter's saturation does; clamped to the pixel's alpha. In place.
void saturate(QImage &image, double factor);

} // namespace ImageBlur

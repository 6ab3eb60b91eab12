#pragma once

#include <QImage>

#include <array>

// The one Gaussian blur of the program, approximated by three box blurs in a row whose widths are chosen so
// that their combined variance matches: the ring's shadows (an alpha mask) and frosted backdrop, the
// documentation's large pictures, the redaction of video frames. The passes on 32-bit pictures of a million
// pixels or more are spread over the threads of Qt's global pool.
namespace ImageBlur {

// The radii of the three boxes whose passes in a row match a Gaussian of deviation `sigma` pixels.
std::array<int, 3> boxRadii(double sigma);

// A Gaussian blur of deviation `sigma` pixels along the rows and the columns; pixels beyond the edges repeat
// the edge. In place, on a 32-bit premultiplied picture (other formats are converted first). Below half a
// pixel nothing changes. From a deviation of 12 pixels on the passes run on the picture scaled down by a
// power of two (up to 8), and the result is scaled back up.
void gaussian(QImage &image, double sigma);
// The same passes at full size.
void blurInPlace(QImage &image, double sigma);

// `passes` box filters of width 2 × radius + 1, each along the rows and then the columns of a 32-bit
// premultiplied picture (other formats are converted first), in place; the edges are extended.
void boxes(QImage &image, int radius, int passes);

// Blurs an 8-bit alpha mask (Format_Alpha8) in place as gaussian() does, except that outside the mask counts
// as transparent (a shadow fades out at its edge). Below half a pixel nothing changes.
void gaussianAlpha(QImage &mask, double sigma);

// Moves every colour away from its luminance by `factor` (1 leaves it, 0 makes grey), as a colour-controls
// filter's saturation does; clamped to the pixel's alpha. In place. The frosted pictures take it after the
// blur.
void saturate(QImage &image, double factor);

} // namespace ImageBlur

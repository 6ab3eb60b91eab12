#pragma once

#include <QColor>
#include <QImage>

// The blurs the ring draws with, made by our own code: the shadows of the canvas blur an alpha mask, the
// frosted backdrop blurs a picture of the screen.
namespace blur {

// Blurs an 8-bit alpha mask (Format_Alpha8) in place with three box blurs in a row, which approximate a
// Gaussian of deviation `sigma` pixels; outside the mask counts as transparent. Below half a pixel nothing
// changes.
void gaussianAlpha(QImage &mask, double sigma);

// A premultiplied picture of `color` whose coverage is the mask's alpha.
QImage tinted(const QImage &mask, const QColor &color);

// `passes` box filters of width 2 × radius + 1, each along the rows and then the columns of a premultiplied
// 32-bit picture, in place; the edges are extended.
void boxExtended(QImage &image, int radius, int passes);

} // namespace blur

#pragma once

#include <QByteArray>
#include <QImage>

#include <functional>
#include <optional>

// Turning a downloaded icon into the square tile a website item shows. Safe to call off the main
// thread: it works on QImage only.
namespace SiteTile {

// Bounds of decoding bytes that came from a web site. A few kilobytes can declare an image of
// gigapixels; a representation larger than this is skipped before it is decoded.
inline constexpr qint64 maxPixels = 2048 * 2048;
// Ceiling of one decoder allocation, in megabytes: four megapixels at eight bytes (16-bit channels).
inline constexpr int allocationLimitMB = 32;
// Representations of one file looked at (an icon file may list thousands), and decodes tried among them.
inline constexpr int maxRepresentations = 256;
inline constexpr int maxDecodes = 3;

struct Icon {
    // The representation the tile is drawn from: the largest one that decodes.
    QImage image;
    // The larger of its width and height.
    int pixelSize = 0;
};

// Decodes the largest representation that fits the bounds (an ICO file holds several), trying the next
// largest when one fails, a few at most. Nothing when the data is no image, no representation could be
// decoded, or `stop` (asked between steps) said to stop.
std::optional<Icon> decode(const QByteArray &data, const std::function<bool()> &stop = {});

// The 256 × 256 tile on the item-tile canvas: a white rounded square inset by 12 of 128 points (radius
// 23) with the icon drawn stretched over it, its edges clipped to the rounded shape.
QImage tile(const QImage &icon);

// PNG bytes of an image; nothing when encoding fails.
std::optional<QByteArray> png(const QImage &image);

} // namespace SiteTile

#pragma once

#include "backends/media/mediaengine.h"
#include "backends/media/transcodeplan.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the video editors share: the size a video is shown at, the crop rectangle, the compositions that crop
// or redact every frame, stills saved as PNG files, the time stamp in their names and the compression plan.
//
// Rectangles are in pixels of the picture as shown (rotation applied), origin at the bottom-left corner, y
// upward.
namespace VideoEdits {

// One box hidden from `start` (inclusive) to `end` (exclusive), in seconds.
struct Redaction {
    QRectF rect;
    double start = 0;
    double end = 0;
    friend bool operator==(const Redaction &, const Redaction &) = default;
};

enum class Style { solid = 0, blur = 1 };
// The style of a stored raw value; none for any other number.
std::optional<Style> style(int raw);

// The user's choice in the compression editor.
struct Compression {
    enum class Kind { preset, size, reduce };
    Kind kind = Kind::preset;
    double value = 0; // the short side in pixels, the size in bytes, or the fraction to shrink by
    static Compression preset(double shortSide) { return {Kind::preset, shortSide}; }
    static Compression size(double bytes) { return {Kind::size, bytes}; }
    static Compression reduce(double by) { return {Kind::reduce, by}; }
    friend bool operator==(const Compression &, const Compression &) = default;
};

// The sound's share of every plan, in bits per second.
inline constexpr double audioBitrate = 128000;

struct Plan {
    double shortSide = 0;
    double bitrate = 0;  // video, bits per second
    double estimate = 0; // bytes
};

// The first video track's size as shown; none without one.
std::optional<QSize> displaySize(const QString &path);
// Whole-pixel origin, even sides of at least 2.
QRectF even(const QRectF &rect);
// A composition that crops every frame to even(rect); none for a file without video.
std::optional<Transcode::Composition> cropping(const QString &path, const QRectF &rect);
// A composition that fills or blurs each box while its time span covers the frame; none without video.
std::optional<Transcode::Composition> redacting(const QString &path, const QList<Redaction> &redactions, Style style,
                                                const QColor &fill);
// The frame shown at each time, upright, written as a PNG file named by `destination` (given the suffix
// "at <stamp>", localised), in time order; a time whose frame or file cannot be made is left out.
QStringList frames(const QString &path, QList<double> times,
                   const std::function<QString(const QString &suffix)> &destination,
                   const Media::Progress &progress = {});
// A short time label: "1.5s", "1m15.5s".
QString stamp(double seconds);
// The short side, video bit rate and estimated size for a compression of a file of `bytes` and `seconds`
// whose shorter side is `shortSide` pixels.
Plan plan(const Compression &choice, double bytes, double seconds, double shortSide);

// Encodes `source` through `composition` into an H.264/AAC MP4 at high quality (the destination's rules
// are Media's: written beside it, moved into place when complete).
bool exportComposition(const QString &source, const QString &destination, const Transcode::Composition &composition,
                       const Media::Progress &progress = {}, const Media::Stop &stop = {});

// The blur of `box` (image pixels, y down) of `image`, as the Gaussian of `sigma` with the picture's edge
// pixels extended: the box's own size.
QImage blurred(const QImage &image, const QRect &box, double sigma);

} // namespace VideoEdits

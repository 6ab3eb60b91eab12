#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// What a transcode is asked to make: decoding a movie's first video and first sound track and encoding them
// again (H.264, AAC) into a new file, scaled, re-timed for rate control, or drawn over frame by frame by a
// composition.
namespace Transcode {

// A change made to every frame: the upright picture (rotation applied) and its time in seconds go in, the
// picture to encode comes out, at `size` (even sides).
struct Composition {
    QSize size;
    std::function<QImage(const QImage &frame, double seconds)> frame;
};

struct Plan {
    const char *format = "mp4";
    bool faststart = true;
    bool metadata = false; // copy the container's titles, dates, places
    // The part of the source to encode, in seconds of the source: frames shown from `from` (inclusive) to
    // `to` (exclusive; none: the end). The output starts at 0.
    double from = 0;
    std::optional<double> to;

    bool video = true;
    // The encoded size of the picture as stored; none keeps the natural size. Unused with a composition.
    std::optional<QSize> size;
    // Frames are encoded as stored and the rotation is kept as the track's display matrix; a composition
    // gets upright frames and its output has no rotation.
    std::optional<Composition> composition;
    std::optional<double> bitrate; // none: constant quality
    double peakFactor = 0;
    int quality = 18;
    // Frames between key frames; 0 leaves it to the encoder.
    int keyInterval = 0;
    const char *preset = nullptr;
    // The part of the source to encode, in seconds of the source: frames shown from `first` (inclusive) to
    // `second` (exclusive). None: all of it. The output starts at 0.
    std::optional<std::pair<double, double>> range;
    // Played this many times as fast: every track lasts 1/speed as long, the sound with its pitch kept.
    double speed = 1;

    bool audio = true;
    // 0 keeps the source's rate or channel count.
    int sampleRate = 0;
    int channels = 0;
    int64_t audioBitrate = 128000;
};

enum class Result { done, failed, stopped };

} // namespace Transcode

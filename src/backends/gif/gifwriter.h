#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <functional>
#include <optional>

class QIODevice;

// GIF files of one or more pictures over giflib: a still is a GIF of one frame, an animation frames with
// their delays. All frames share one palette (GifPalette); after the first, a frame of an animation is
// written as the rectangle in which it differs from the one before.
namespace GifWriter {

struct Frame {
    QImage image;   // every frame has the first one's size
    int delay = 0;  // hundredths of a second shown; 0 for a still
};

struct Options {
    bool loop = false; // an animation that plays for ever
    // Told the fraction done now and then; returns false to stop.
    std::function<bool(double)> onward;
};

enum class Result { done, failed, stopped };

// Writes the frames as one GIF into `device` (open for writing); failures logged.
Result write(QIODevice &device, const QList<Frame> &frames, const Options &options = {});
// A still picture as a whole GIF file; none when it is empty, larger than a GIF holds, or the encoder fails.
std::optional<QByteArray> still(const QImage &picture);

} // namespace GifWriter

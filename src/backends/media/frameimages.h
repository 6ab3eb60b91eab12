#pragma once

#include "backends/media/av.h"

#include <QImage>
#include <QSize>

// Turns decoded pictures into upright images of a given size: scaled from the stored picture, then turned
// by the track's rotation. Keeps its scaler between calls.
class FrameImages final {
public:
    explicit FrameImages(av::Scaling scaling = av::Scaling::frames) : m_scaler(scaling) {}
    // `shown` is the size of the upright image wanted; `rotation` the clockwise degrees of the track.
    QImage operator()(const AVFrame *frame, int rotation, const QSize &shown);

private:
    av::Scaler m_scaler;
};

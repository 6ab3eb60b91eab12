#include "backends/media/frameimages.h"

#include <QTransform>

#include <cstring>

QImage FrameImages::operator()(const AVFrame *frame, int rotation, const QSize &shown)
{
    const QSize stored = rotation % 180 ? shown.transposed() : shown;
    if (stored.isEmpty())
        return {};
    // The scaler writes whole aligned rows, on several threads: it gets a frame of its own, copied into the
    // image after. QImage's ARGB32 is B, G, R, A in memory on this little-endian machine, as AV_PIX_FMT_BGRA.
    av::Frame target = av::frame();
    if (!target)
        return {};
    target->width = stored.width();
    target->height = stored.height();
    target->format = AV_PIX_FMT_BGRA;
    if (av_frame_get_buffer(target.get(), 0) < 0 || !m_scaler.scale(frame, target.get()))
        return {};
    QImage picture(stored, QImage::Format_ARGB32);
    if (picture.isNull())
        return {};
    const size_t row = size_t(stored.width()) * 4;
    for (int y = 0; y < stored.height(); ++y)
        std::memcpy(picture.scanLine(y), target->data[0] + qsizetype(y) * target->linesize[0], row);
    if (rotation == 0)
        return picture;
    return picture.transformed(QTransform().rotate(rotation));
}

#include "backends/media/picturevideo.h"

#include <QPainter>

#include <cmath>

namespace {
// Times are counted in thousandths of a second.
constexpr AVRational timeBase{1, 1000};
} // namespace

PictureVideo::PictureVideo(const QString &path, QSize size, double secondsEach)
    : m_muxer(std::make_unique<Muxer>(path, "mp4")),
      m_size(std::max(2, size.width() / 2 * 2), std::max(2, size.height() / 2 * 2)),
      m_ticksEach(std::max<int64_t>(1, std::llround(secondsEach * 1000)))
{
    if (!m_muxer->isValid())
        return;
    VideoEncoder::Settings settings;
    settings.size = m_size;
    settings.timeBase = timeBase;
    // The nominal rate of a slide show: one picture per interval.
    settings.frameRate = AVRational{1000, int(m_ticksEach)};
    settings.keyInterval = 1;
    m_valid = m_encoder.open(*m_muxer, settings) && m_muxer->start(true, true);
}

bool PictureVideo::add(const QImage &picture)
{
    if (!m_valid)
        return false;
    QImage frame(m_size, QImage::Format_ARGB32);
    frame.fill(Qt::black);
    {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize fitted = picture.size().scaled(m_size, Qt::KeepAspectRatio);
        const QRect target(QPoint((m_size.width() - fitted.width()) / 2, (m_size.height() - fitted.height()) / 2),
                           fitted);
        painter.drawImage(target, picture);
    }
    const bool sent = m_encoder.send(frame, m_next, *m_muxer);
    m_next += m_ticksEach;
    return sent;
}

bool PictureVideo::finish()
{
    if (!m_valid || m_next == 0)
        return false;
    // The last picture keeps its whole time: the container gives the last frame the nominal frame time,
    // which is the time of one picture.
    return m_encoder.finish(*m_muxer) && m_muxer->finish();
}

/*
 * Turns still pictures into a movie by painting each one on a black frame of the movie's size and
 * handing it to the frame encoder. The constructor starts the encoder, and m_valid keeps add() and
 * finish() from using one that did not start.
 */
#include "backends/media/picturevideo.h"

#include <QPainter>

#include <cmath>

PictureVideo::PictureVideo(const QString &path, QSize size, double secondsEach)
    : m_size(std::max(2, size.width() / 2 * 2), std::max(2, size.height() / 2 * 2))
{
    // The nominal rate of a slide show: one picture per interval, counted in thousandths of a second.
    const int ticksEach = int(std::clamp<long long>(std::llround(secondsEach * 1000), 1, 1'000'000'000));
    FrameEncoder::Settings settings;
    // For 2.5 s per picture the ticks are 2500 and the rate 1000/2500, or 0.4 frames per second.
    settings.rate = AVRational{1000, ticksEach};
    settings.quality = 18;
    settings.preset = nullptr;
    settings.keyInterval = 1;
    // The encoder's start() and finish() return something that tests true on failure, hence the
    // negation.
    m_valid = !m_encoder.start(m_size, path, settings);
}

bool PictureVideo::add(const QImage &picture)
{
    if (!m_valid)
        return false;
    QImage frame(m_size, QImage::Format_ARGB32);
    frame.fill(Qt::black);
    {
        // The inner scope ends the painter before the frame is encoded.
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize fitted = picture.size().scaled(m_size, Qt::KeepAspectRatio);
        // A 400 × 400 picture in a 640 × 480 movie is scaled to 480 × 480 and starts at x = 80.
        const QRect target(QPoint((m_size.width() - fitted.width()) / 2, (m_size.height() - fitted.height()) / 2),
                           fitted);
        painter.drawImage(target, picture);
    }
    return m_encoder.write(frame);
}

bool PictureVideo::finish()
{
    return m_valid && !m_encoder.finish();
}

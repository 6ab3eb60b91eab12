/*
 * Encodes a sequence of equally timed pictures into an MP4 file: start() opens the muxer and the
 * encoder, write() sends one picture at a time, and finish() drains and closes both. Whether
 * m_muxer is set is the running state: a failed start, encode or finish clears it through fail(),
 * and later calls then report the reason kept in m_error. A new start() resets the size, frame
 * count and error.
 */
#include "backends/media/frameencoder.h"

#include "backends/media/logging.h"

FrameEncoder::FrameEncoder() = default;
FrameEncoder::~FrameEncoder() = default;

std::optional<QString> FrameEncoder::fail(const QString &why)
{
    m_error = why;
    m_muxer.reset();
    qCWarning(lcMedia) << "film encoding failed:" << why;
    return why;
}

std::optional<QString> FrameEncoder::start(QSize frame, const QString &output, const Settings &settings)
{
    m_size = frame;
    m_next = 0;
    m_error.clear();
    if (frame.width() < 2 || frame.height() < 2 || frame.width() % 2 || frame.height() % 2)
        return fail(QStringLiteral("frames of %1×%2 pixels cannot be encoded (4:2:0 needs even sides)")
                        .arg(frame.width()).arg(frame.height()));
    if (settings.rate.num <= 0 || settings.rate.den <= 0)
        return fail(QStringLiteral("no frame rate"));
    m_muxer = std::make_unique<Muxer>(output, "mp4");
    if (!m_muxer->isValid())
        return fail(QStringLiteral("%1 cannot be written").arg(output));
    VideoEncoder::Settings video;
    video.size = frame;
    // Frame i starts at i ticks: one tick is one frame's time.
    video.timeBase = av_inv_q(settings.rate);
    video.frameRate = settings.rate;
    video.quality = settings.quality;
    video.preset = settings.preset;
    video.keyInterval = settings.keyInterval;
    // The order matters: the encoder is opened on the muxer before the muxer starts, and a failure
    // of the first skips the second.
    if (!m_encoder.open(*m_muxer, video) || !m_muxer->start(true, true))
        return fail(QStringLiteral("the H.264 encoder cannot start for %1").arg(output));
    return std::nullopt;
}

std::optional<QString> FrameEncoder::start(QSize frame, const QString &output)
{
    return start(frame, output, Settings{});
}

bool FrameEncoder::write(const QImage &frame)
{
    // A wrong size is refused without ending the film: the muxer stays and m_next is unchanged, so
    // a picture of the right size can still follow.
    if (frame.size() != m_size) {
        m_error = QStringLiteral("a frame of %1×%2 pixels where %3×%4 were expected")
                      .arg(frame.width()).arg(frame.height()).arg(m_size.width()).arg(m_size.height());
        qCWarning(lcMedia) << "film encoding:" << m_error;
        return false;
    }
    if (!m_muxer) {
        // An earlier failure's reason is kept, since it says more than this general one.
        if (m_error.isEmpty())
            m_error = QStringLiteral("the encoder is not running");
        return false;
    }
    if (!m_encoder.send(frame, m_next, *m_muxer)) {
        fail(QStringLiteral("frame %1 could not be encoded or written").arg(m_next));
        return false;
    }
    // Counts only frames the encoder took, so the timestamps have no gaps: at 60 frames a second,
    // frame 90 starts at 1.5 s.
    ++m_next;
    return true;
}

std::optional<QString> FrameEncoder::finish()
{
    if (!m_muxer)
        return m_error.isEmpty() ? QStringLiteral("the encoder is not running") : m_error;
    if (m_next == 0)
        return fail(QStringLiteral("no frame was written"));
    // The container gives the last frame the nominal frame time, so every frame keeps its whole time.
    if (!m_encoder.finish(*m_muxer) || !m_muxer->finish())
        return fail(QStringLiteral("the film could not be completed"));
    // Ends the running state, so a further write() or finish() is refused until the next start().
    m_muxer.reset();
    return std::nullopt;
}

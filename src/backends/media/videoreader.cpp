#include "backends/media/videoreader.h"

#include "backends/media/keyframes.h"
#include "backends/media/logging.h"

#include <cmath>

namespace {
// Forward decoding beats a seek for a target this close ahead of the last frame given out.
constexpr double decodeAheadSeconds = 1.0;
// Two frame times closer than this are the same time.
constexpr double sameTime = 1e-6;
// The frame threads of a reader's decoder: enough for a player's pictures at their pace; each further one
// holds more frames in memory and holds the first picture of every seek back by one more frame.
constexpr int decoderThreads = 4;
} // namespace

VideoReader::VideoReader(const QString &path)
{
    m_input = av::open(path, av::Probe::headerWhenWhole);
    if (!m_input)
        return;
    const int index = av::bestStream(m_input.get(), AVMEDIA_TYPE_VIDEO);
    if (index < 0) {
        qCWarning(lcMedia) << "no video track in" << path;
        return;
    }
    m_stream = m_input->streams[index];
    for (unsigned i = 0; i < m_input->nb_streams; ++i) {
        if (int(i) != index)
            m_input->streams[i]->discard = AVDISCARD_ALL;
    }
    const AVCodecParameters *parameters = m_stream->codecpar;
    if (parameters->width < 2 || parameters->height < 2) {
        qCWarning(lcMedia) << "a video of" << parameters->width << "×" << parameters->height << "px is refused:"
                             << path;
        return;
    }
    m_rotation = av::rotation(m_stream);
    m_duration = av::durationSeconds(m_input.get(), m_stream);
    const AVRational rate = m_stream->avg_frame_rate.num > 0 && m_stream->avg_frame_rate.den > 0
                                ? m_stream->avg_frame_rate
                                : m_stream->r_frame_rate;
    m_frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    m_start = m_stream->start_time != AV_NOPTS_VALUE ? double(m_stream->start_time) * av_q2d(m_stream->time_base)
                                                      : 0;
    m_packet = av::packet();
    m_pending = av::frame();
    m_delivered = av::frame();
    // The decoder of the frames, with its threads, is opened when the first frame is wanted, so that the key
    // frame decoded alone (keyFrame) does not wait for it.
    if (!avcodec_find_decoder(parameters->codec_id)) {
        qCWarning(lcMedia) << "no decoder for" << avcodec_get_name(parameters->codec_id) << "in" << path;
        return;
    }
    m_decodable = true;
}

AVCodecContext *VideoReader::codec()
{
    if (!m_codec && m_decodable) {
        m_codec = av::openDecoder(m_stream, true, decoderThreads);
        m_decodable = m_codec != nullptr;
    }
    return m_codec.get();
}

VideoReader::~VideoReader() = default;

QSize VideoReader::naturalSize() const
{
    return m_stream ? QSize(m_stream->codecpar->width, m_stream->codecpar->height) : QSize();
}

QSize VideoReader::displaySize() const
{
    return m_rotation % 180 ? naturalSize().transposed() : naturalSize();
}

QSize VideoReader::frameSize() const
{
    const QSize full = displaySize();
    if (m_bound.isEmpty() || (full.width() <= m_bound.width() && full.height() <= m_bound.height()))
        return full;
    const QSize fitted = full.scaled(m_bound, Qt::KeepAspectRatio);
    return fitted.expandedTo(QSize(1, 1));
}

double VideoReader::timeOf(const AVFrame *frame)
{
    int64_t stamp = frame->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE)
        stamp = frame->pts;
    if (stamp == AV_NOPTS_VALUE) {
        // A frame without a time follows the one before it.
        const double step = m_frameRate > 0 ? 1 / m_frameRate : 1.0 / 30;
        return m_lastTime < 0 ? 0 : m_lastTime + step;
    }
    return double(stamp) * av_q2d(m_stream->time_base) - m_start;
}

bool VideoReader::decode()
{
    if (m_hasPending)
        return true;
    AVCodecContext *decoder = codec();
    if (!decoder)
        return false;
    const int received = av::receiveFrame(m_input.get(), decoder, m_stream->index, m_packet.get(), m_pending.get(),
                                          m_flushed);
    if (received == 0) {
        m_hasPending = true;
        return true;
    }
    m_ended = received == AVERROR_EOF;
    return false;
}

const AVFrame *VideoReader::nextDecoded(double *seconds)
{
    if (!isValid() || !decode())
        return nullptr;
    av_frame_unref(m_delivered.get());
    av_frame_move_ref(m_delivered.get(), m_pending.get());
    m_hasPending = false;
    const double time = timeOf(m_delivered.get());
    m_lastTime = time;
    m_current = time;
    if (seconds)
        *seconds = time;
    return m_delivered.get();
}

QImage VideoReader::image(const AVFrame *frame)
{
    return m_images(frame, m_rotation, frameSize());
}

std::optional<VideoReader::Frame> VideoReader::next()
{
    double time = 0;
    const AVFrame *frame = nextDecoded(&time);
    if (!frame)
        return std::nullopt;
    return Frame{image(frame), time};
}

bool VideoReader::seek(double seconds)
{
    const int64_t stamp = int64_t(std::floor((std::max(0.0, seconds) + m_start) / av_q2d(m_stream->time_base)));
    int status = av_seek_frame(m_input.get(), m_stream->index, stamp, AVSEEK_FLAG_BACKWARD);
    if (status < 0)
        status = av_seek_frame(m_input.get(), m_stream->index, stamp, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    if (status < 0) {
        qCWarning(lcMedia) << "cannot seek to" << seconds << av::errorText(status);
        return false;
    }
    if (m_codec)
        avcodec_flush_buffers(m_codec.get());
    m_hasPending = false;
    m_flushed = false;
    m_ended = false;
    m_lastTime = -1;
    return true;
}

std::optional<VideoReader::Frame> VideoReader::frameAt(double seconds)
{
    if (!isValid())
        return std::nullopt;
    // Ahead of the last frame and near: decode on; else seek to the key frame before the time.
    const bool ahead = m_current && seconds >= *m_current && seconds - *m_current < decodeAheadSeconds && !m_ended;
    if (!ahead && !seek(seconds))
        return std::nullopt;
    av::Frame best = av::frame();
    double bestTime = 0;
    bool found = false;
    if (ahead && m_delivered->buf[0]) {
        av_frame_ref(best.get(), m_delivered.get());
        bestTime = *m_current;
        found = true;
    }
    for (;;) {
        if (!decode())
            break;
        const double time = timeOf(m_pending.get());
        if (found && time > seconds + sameTime)
            break; // the pending frame stays for next()
        if (!found && time > seconds + sameTime) {
            // The time lies before the first frame there is.
            found = true;
            av_frame_unref(best.get());
            av_frame_move_ref(best.get(), m_pending.get());
            bestTime = time;
            m_hasPending = false;
            break;
        }
        av_frame_unref(best.get());
        av_frame_move_ref(best.get(), m_pending.get());
        bestTime = time;
        m_hasPending = false;
        m_lastTime = time;
        found = true;
    }
    if (!found)
        return std::nullopt;
    av_frame_unref(m_delivered.get());
    av_frame_move_ref(m_delivered.get(), best.get());
    m_current = bestTime;
    m_lastTime = bestTime;
    return Frame{image(m_delivered.get()), bestTime};
}

QList<double> VideoReader::keyFrameTimes()
{
    if (!isValid())
        return {};
    m_current.reset(); // a packet is read: the next frameAt() seeks
    return KeyFrames::times(m_input.get(), m_stream->index);
}

std::optional<VideoReader::Frame> VideoReader::keyFrame(double seconds, const std::function<void()> &decoded)
{
    if (!isValid() || !seek(seconds))
        return std::nullopt;
    m_current.reset(); // the decoder of the frames was not fed: the next frameAt() seeks
    const av::Codec alone = av::openDecoder(m_stream, false);
    if (!alone)
        return std::nullopt;
    while (av_read_frame(m_input.get(), m_packet.get()) >= 0) {
        const bool ours = m_packet->stream_index == m_stream->index;
        const int sent = ours ? avcodec_send_packet(alone.get(), m_packet.get()) : 0;
        av_packet_unref(m_packet.get());
        if (!ours)
            continue;
        if (sent < 0)
            return std::nullopt;
        // The key frame's packet alone, then the end: the decoder gives it out at once.
        avcodec_send_packet(alone.get(), nullptr);
        const av::Frame frame = av::frame();
        if (avcodec_receive_frame(alone.get(), frame.get()) < 0)
            return std::nullopt;
        if (decoded)
            decoded();
        return Frame{m_glanceImages(frame.get(), m_rotation, frameSize()), timeOf(frame.get())};
    }
    return std::nullopt;
}

std::optional<VideoReader::Frame> VideoReader::previous()
{
    if (!m_current)
        return std::nullopt;
    const double current = *m_current;
    m_current.reset(); // a step back always seeks
    std::optional<Frame> frame = frameAt(current - sameTime * 2);
    if (!frame || frame->time >= current - sameTime) {
        // Already at the first frame: stay there.
        if (frame)
            m_current = frame->time;
        return std::nullopt;
    }
    return frame;
}

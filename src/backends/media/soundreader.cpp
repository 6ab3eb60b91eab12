/*
 * Delivers a file's best audio track as interleaved float samples at the requested rate and
 * channel count. read() serves from m_buffer and calls decodeMore() when that runs dry;
 * decodeMore() decodes a frame, resamples it and appends the result. seek() jumps to a point at or
 * before the wanted time and leaves the rest to decodeMore(), which drops samples until
 * m_skipUntil is reached. m_offset counts sample frames already handed out, so it is multiplied by
 * the channel count to index the buffer.
 */
#include "backends/media/soundreader.h"

#include "backends/media/logging.h"

#include <cmath>
#include <cstring>

SoundReader::SoundReader(const QString &path, int sampleRate, int channels) : m_rate(sampleRate), m_channels(channels)
{
    m_input = av::open(path);
    if (!m_input)
        return;
    const int index = av::bestStream(m_input.get(), AVMEDIA_TYPE_AUDIO);
    if (index < 0)
        return;
    m_stream = m_input->streams[index];
    // Lets the demuxer skip packets of the other streams, such as the video of a movie.
    for (unsigned i = 0; i < m_input->nb_streams; ++i)
        if (int(i) != index)
            m_input->streams[i]->discard = AVDISCARD_ALL;
    // Tracks need not begin at time zero; subtracting this start makes the reader's times count
    // from the first sample.
    m_start = m_stream->start_time != AV_NOPTS_VALUE ? double(m_stream->start_time) * av_q2d(m_stream->time_base) : 0;
    m_codec = av::openDecoder(m_stream, false);
    if (!m_codec || m_codec->sample_rate <= 0 || m_codec->ch_layout.nb_channels <= 0) {
        m_codec.reset();
        return;
    }
    AVChannelLayout out{};
    av_channel_layout_default(&out, m_channels);
    AVChannelLayout in{};
    // Some files give a channel count without naming the speakers; the resampler needs a real
    // layout, so the usual one for that count is assumed.
    if (m_codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, m_codec->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&in, &m_codec->ch_layout);
    SwrContext *resample = nullptr;
    const int status = swr_alloc_set_opts2(&resample, &out, AV_SAMPLE_FMT_FLT, m_rate, &in, m_codec->sample_fmt,
                                           m_codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    // The conversion covers sample format, rate and channels in one step, so the code below
    // handles nothing but interleaved floats.
    if (status < 0 || swr_init(resample) < 0) {
        swr_free(&resample);
        qCWarning(lcMedia) << "cannot convert the sound of" << path;
        return;
    }
    m_resample.reset(resample);
    m_packet = av::packet();
    m_frame = av::frame();
}

SoundReader::~SoundReader() = default;

bool SoundReader::seek(double seconds)
{
    if (!isValid())
        return false;
    const double target = std::max(0.0, seconds);
    // Rounded down so that the seek cannot aim past the wanted time. With a start of 0.5 s and a
    // time base of 1/1000 s, a target of 2 s becomes 2500.
    const int64_t stamp = int64_t(std::floor((target + m_start) / av_q2d(m_stream->time_base)));
    if (av_seek_frame(m_input.get(), m_stream->index, stamp, AVSEEK_FLAG_BACKWARD) < 0
        && av_seek_frame(m_input.get(), m_stream->index, stamp, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
        return false;
    // The decoder and the resampler both hold sound from the old position; without these resets it
    // would be heard after the jump.
    avcodec_flush_buffers(m_codec.get());
    swr_init(m_resample.get());
    m_buffer.clear();
    m_offset = 0;
    m_flushed = false;
    m_ended = false;
    // Set after the seek succeeded, so a failed seek leaves the buffer and the dropping as they
    // were.
    m_skipUntil = target;
    return true;
}

// Appends at least one sample frame and returns true, or returns false at the end or on an error.
// Frames that yield nothing or are dropped entirely are passed over inside the loop.
bool SoundReader::decodeMore()
{
    for (;;) {
        const int received = av::receiveFrame(m_input.get(), m_codec.get(), m_stream->index, m_packet.get(),
                                              m_frame.get(), m_flushed);
        if (received == 0) {
            double time = -1;
            const int64_t pts = m_frame->best_effort_timestamp != AV_NOPTS_VALUE ? m_frame->best_effort_timestamp : m_frame->pts;
            if (pts != AV_NOPTS_VALUE)
                time = double(pts) * av_q2d(m_stream->time_base) - m_start;
            // An upper bound that includes samples the resampler still holds; the number really
            // made may be smaller.
            const int capacity = swr_get_out_samples(m_resample.get(), m_frame->nb_samples);
            std::vector<float> converted(size_t(std::max(0, capacity)) * size_t(m_channels));
            uint8_t *out[] = {reinterpret_cast<uint8_t *>(converted.data())};
            const int made = swr_convert(m_resample.get(), out, capacity, const_cast<const uint8_t **>(m_frame->extended_data),
                                         m_frame->nb_samples);
            av_frame_unref(m_frame.get());
            if (made <= 0)
                continue;
            size_t skip = 0;
            if (m_skipUntil >= 0 && time >= 0) {
                // Samples before the sought time are dropped; a frame wholly after it ends the dropping.
                const double early = m_skipUntil - time;
                // Counted at the output rate: a frame 0.01 s early at 48000 Hz loses 480 of its
                // samples. If it made just 400, all are dropped and the search goes on with the
                // next frame.
                skip = early > 0 ? std::min<size_t>(size_t(made), size_t(std::llround(early * m_rate))) : 0;
                if (skip < size_t(made))
                    m_skipUntil = -1;
            }
            if (skip >= size_t(made))
                continue;
            // Removes what has been read, so the buffer does not grow with the length of the file.
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(m_offset * size_t(m_channels)));
            m_offset = 0;
            m_buffer.insert(m_buffer.end(), converted.begin() + std::ptrdiff_t(skip * size_t(m_channels)),
                            converted.begin() + std::ptrdiff_t(size_t(made) * size_t(m_channels)));
            return true;
        }
        // Remembered for the real end alone; after another error the next read() tries to decode
        // again.
        m_ended = received == AVERROR_EOF;
        return false;
    }
}

// Fills `samples`, which must hold `frames` times the channel count in floats. A result below
// `frames` means the end or a decoding error.
qint64 SoundReader::read(float *samples, qint64 frames)
{
    if (!isValid())
        return 0;
    qint64 done = 0;
    while (done < frames) {
        const size_t available = m_buffer.size() / size_t(m_channels) - m_offset;
        if (available == 0) {
            if (m_ended || !decodeMore())
                break;
            continue;
        }
        const size_t take = std::min(available, size_t(frames - done));
        std::memcpy(samples + done * m_channels, m_buffer.data() + m_offset * size_t(m_channels),
                    take * size_t(m_channels) * sizeof(float));
        m_offset += take;
        done += qint64(take);
    }
    return done;
}

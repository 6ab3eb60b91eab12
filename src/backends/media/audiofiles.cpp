/*
 * Reads and writes sound in interleaved frames, whichever library does the work. Opening tries
 * libsndfile first and falls back to the FFmpeg libraries, where read() pulls packets through a
 * decoder and a resampler into a buffer and hands out frames from there. A source keeps its own
 * place in the file, which rewind() puts back to the start. A sink comes ready for use, takes its
 * chunks in order, and has to be finished once before its file counts as complete.
 */
#include "backends/media/audiofiles.h"

#include "backends/media/av.h"
#include "backends/media/encoders.h"
#include "backends/media/logging.h"
#include "backends/media/muxer.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AudioFiles {

namespace {

// No depth is a normal answer for compressed encodings; AudioConvert::outputFormat then counts 16.
// Float and double give 32 and 64, which that function turns into 24-bit PCM for a lossless copy.
std::optional<int> sndfileDepth(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_ALAC_16:
        return 16;
    case SF_FORMAT_ALAC_20:
        return 20;
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_ALAC_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_ALAC_32:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    default:
        return std::nullopt;
    }
}

class SndfileSource final : public Source {
public:
    SndfileSource(SNDFILE *file, const SF_INFO &info) : m_file(file), m_info(info) {}
    ~SndfileSource() override { sf_close(m_file); }
    int channels() const override { return m_info.channels; }
    int sampleRate() const override { return m_info.samplerate; }
    qint64 length() const override { return m_info.frames; }
    std::optional<int> bitDepth() const override { return sndfileDepth(m_info.format); }
    std::optional<int> sndfileFormat() const override { return m_info.format; }
    QString codec() const override { return {}; }
    qint64 bitRate() const override { return 0; }
    qint64 read(float *samples, qint64 frames) override
    {
        const sf_count_t count = sf_readf_float(m_file, samples, frames);
        // A count of 0 can mean the end or a failure, so the handle's error state decides between
        // 0 and -1.
        if (count <= 0 && sf_error(m_file) != SF_ERR_NO_ERROR)
            return -1;
        return count;
    }
    bool rewind() override { return sf_seek(m_file, 0, SEEK_SET) == 0; }
    qint64 readIntegers(int *samples, qint64 frames) override
    {
        // libsndfile scales narrower samples up to the full int: a 16-bit sample of 1 arrives as
        // 65536 and becomes 1 again when written to a 16-bit file.
        const sf_count_t count = sf_readf_int(m_file, samples, frames);
        if (count <= 0 && sf_error(m_file) != SF_ERR_NO_ERROR)
            return -1;
        return count;
    }

private:
    SNDFILE *m_file;
    SF_INFO m_info;
};

// The first sound track of a file, decoded and turned into interleaved floats at its own rate.
class DecodedSource final : public Source {
public:
    explicit DecodedSource(QString path) : m_path(std::move(path)) {}

    // Has to return true before the other methods are used, since they take m_decoder and m_stream
    // without a check. As rewind() runs it too, it clears what an earlier reading left: with
    // m_ended still set, read() would give 0 at once, and with m_flushed still set,
    // av::receiveFrame would report the end as soon as the new decoder wanted a packet.
    bool start()
    {
        m_input = av::open(m_path);
        if (!m_input)
            return false;
        const int index = av::bestStream(m_input.get(), AVMEDIA_TYPE_AUDIO);
        if (index < 0)
            return false;
        m_stream = m_input->streams[index];
        // Lets the demuxer drop the packets of other streams, such as a movie's pictures.
        for (unsigned i = 0; i < m_input->nb_streams; ++i) {
            if (int(i) != index)
                m_input->streams[i]->discard = AVDISCARD_ALL;
        }
        m_decoder = av::openDecoder(m_stream, false);
        if (!m_decoder || m_decoder->sample_rate <= 0 || m_decoder->ch_layout.nb_channels <= 0)
            return false;
        m_packet = av::packet();
        m_frame = av::frame();
        m_resample.reset();
        m_buffer.clear();
        m_offset = 0;
        m_ended = false;
        m_flushed = false;
        return true;
    }

    int channels() const override { return m_decoder->ch_layout.nb_channels; }
    int sampleRate() const override { return m_decoder->sample_rate; }
    // Seconds times rate, rounded: 2.5 s at 44100 Hz gives 110250 frames. An unknown duration is 0
    // seconds and so 0 frames.
    qint64 length() const override
    {
        return qint64(std::llround(av::durationSeconds(m_input.get(), m_stream) * sampleRate()));
    }
    std::optional<int> bitDepth() const override
    {
        const AVCodecDescriptor *descriptor = avcodec_descriptor_get(m_stream->codecpar->codec_id);
        if (descriptor && (descriptor->props & AV_CODEC_PROP_LOSSLESS) && m_stream->codecpar->bits_per_raw_sample > 0)
            return m_stream->codecpar->bits_per_raw_sample;
        return std::nullopt;
    }
    std::optional<int> sndfileFormat() const override { return std::nullopt; }
    QString codec() const override { return QString::fromUtf8(avcodec_get_name(m_stream->codecpar->codec_id)); }
    qint64 bitRate() const override { return std::max<int64_t>(0, m_stream->codecpar->bit_rate); }

    // Empties m_buffer and refills it until the request is met or the sound ends. With decoded
    // blocks of 1024 stereo frames, a first request for 1500 copies 1024, decodes again, copies
    // 476 and leaves m_offset at 952 for the next call.
    qint64 read(float *samples, qint64 frames) override
    {
        const int width = channels();
        qint64 done = 0;
        while (done < frames) {
            const qint64 available = qint64(m_buffer.size() - m_offset) / width;
            if (available > 0) {
                const qint64 count = std::min(available, frames - done);
                std::copy_n(m_buffer.data() + m_offset, count * width, samples + done * width);
                m_offset += size_t(count * width);
                done += count;
                continue;
            }
            m_buffer.clear();
            m_offset = 0;
            if (m_ended)
                break;
            if (!decodeMore())
                return done > 0 ? done : -1;
        }
        return done;
    }

    bool rewind() override { return start(); }

private:
    // Decodes the next frame into the buffer; false on a decoding failure.
    bool decodeMore()
    {
        const int received = av::receiveFrame(m_input.get(), m_decoder.get(), m_stream->index, m_packet.get(),
                                              m_frame.get(), m_flushed);
        if (received == 0) {
            const bool kept = keep(m_frame.get());
            av_frame_unref(m_frame.get());
            return kept;
        }
        // The end counts as success: the buffer stays empty and m_ended makes read() leave its
        // loop.
        m_ended = received == AVERROR_EOF;
        return m_ended;
    }

    // Overwrites m_buffer, so it may run just when read() has used up the content. A frame that
    // yields no samples is no failure; read() then decodes the next one.
    bool keep(const AVFrame *frame)
    {
        if (!m_resample) {
            SwrContext *resample = nullptr;
            AVChannelLayout layout{};
            av_channel_layout_default(&layout, channels());
            AVChannelLayout in{};
            // A frame may give a channel count without saying which speaker each channel belongs
            // to; the default layout for that count stands in.
            if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_default(&in, frame->ch_layout.nb_channels);
            else
                av_channel_layout_copy(&in, &frame->ch_layout);
            const int status = swr_alloc_set_opts2(&resample, &layout, AV_SAMPLE_FMT_FLT, sampleRate(), &in,
                                                   AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&in);
            m_resample.reset(resample);
            if (status < 0 || swr_init(resample) < 0)
                return false;
        }
        // An upper bound, so the buffer is cut to the converted count afterwards; otherwise read()
        // would hand out the surplus as sound.
        const int capacity = swr_get_out_samples(m_resample.get(), frame->nb_samples);
        if (capacity < 0)
            return false;
        m_buffer.resize(size_t(capacity) * size_t(channels()));
        uint8_t *out[1] = {reinterpret_cast<uint8_t *>(m_buffer.data())};
        const int converted = swr_convert(m_resample.get(), out, capacity,
                                          const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
        if (converted < 0)
            return false;
        m_buffer.resize(size_t(converted) * size_t(channels()));
        return true;
    }

    QString m_path;
    av::Input m_input;
    // Points into m_input and is valid as long as that input stays open.
    AVStream *m_stream = nullptr;
    av::Codec m_decoder;
    av::Resample m_resample;
    av::Packet m_packet;
    av::Frame m_frame;
    std::vector<float> m_buffer;
    // Counted in floats, not frames.
    size_t m_offset = 0;
    bool m_ended = false;
    bool m_flushed = false;
};

class SndfileSink final : public Sink {
public:
    explicit SndfileSink(SNDFILE *file) : m_file(file) {}
    ~SndfileSink() override
    {
        if (m_file)
            sf_close(m_file);
    }
    bool write(const float *samples, qint64 frames) override
    {
        return sf_writef_float(m_file, samples, frames) == frames;
    }
    bool writeIntegers(const int *samples, qint64 frames) override
    {
        return sf_writef_int(m_file, samples, frames) == frames;
    }
    // Closing here lets a failure be reported, which the destructor cannot do. The null handle
    // keeps the destructor from closing twice, and nothing may be written afterwards.
    bool finish() override
    {
        const int status = sf_close(m_file);
        m_file = nullptr;
        return status == 0;
    }

private:
    SNDFILE *m_file;
};

class EncodedSink final : public Sink {
public:
    EncodedSink(const QString &path, int sampleRate, int channels)
        : m_muxer(path), m_sampleRate(sampleRate), m_channels(channels)
    {
    }
    bool start(const char *codec, qint64 bitRate)
    {
        if (!m_muxer.isValid())
            return false;
        AudioEncoder::Settings settings;
        settings.codec = codec;
        settings.sampleRate = m_sampleRate;
        settings.channels = m_channels;
        settings.bitrate = bitRate;
        // The encoder is opened first, and a failed open keeps the muxer from starting.
        return m_encoder.open(m_muxer, settings) && m_muxer.start(true, true);
    }
    // The frame on the stack merely points at the caller's samples, which must stay valid until
    // send() returns. Its time is that of the chunk's first frame: at 44100 Hz, after a chunk of
    // 32768 frames, the next starts at about 0.743 s.
    bool write(const float *samples, qint64 frames) override
    {
        AVFrame frame{};
        frame.format = AV_SAMPLE_FMT_FLT;
        frame.sample_rate = m_sampleRate;
        av_channel_layout_default(&frame.ch_layout, m_channels);
        frame.nb_samples = int(frames);
        frame.data[0] = reinterpret_cast<uint8_t *>(const_cast<float *>(samples));
        frame.linesize[0] = int(frames * m_channels * qint64(sizeof(float)));
        frame.extended_data = frame.data;
        const bool sent = m_encoder.send(&frame, double(m_written) / m_sampleRate, m_muxer);
        av_channel_layout_uninit(&frame.ch_layout);
        m_written += frames;
        return sent;
    }
    // The encoder is finished into the muxer before the muxer completes the file; if the first
    // step fails, the second is not tried.
    bool finish() override { return m_encoder.finish(m_muxer) && m_muxer.finish(); }

private:
    Muxer m_muxer;
    AudioEncoder m_encoder;
    int m_sampleRate;
    int m_channels;
    qint64 m_written = 0;
};

} // namespace

std::unique_ptr<Source> open(const QString &path)
{
    SF_INFO info{};
    if (SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info)) {
        if (info.channels > 0 && info.samplerate > 0)
            return std::make_unique<SndfileSource>(file, info);
        // Without channels or a rate the handle is of no use, so the FFmpeg libraries get their
        // try.
        sf_close(file);
    }
    auto decoded = std::make_unique<DecodedSource>(path);
    if (!decoded->start()) {
        qCWarning(lcMedia) << "no sound to read in" << path;
        return {};
    }
    return decoded;
}

std::unique_ptr<Sink> createSndfile(const QString &path, int format, int sampleRate, int channels)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    // Checked before sf_open, so a refused combination of format, rate and channels leaves the
    // path untouched.
    if (!sf_format_check(&info)) {
        qCWarning(lcMedia) << "libsndfile cannot write format" << Qt::hex << format << Qt::dec << sampleRate
                             << channels;
        return {};
    }
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file) {
        qCWarning(lcMedia) << "cannot write" << path << sf_strerror(nullptr);
        return {};
    }
    // A sample of 1.2 thus becomes 32767 in a 16-bit file.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return std::make_unique<SndfileSink>(file);
}

std::unique_ptr<Sink> createEncoded(const QString &path, const char *codec, qint64 bitRate, int sampleRate,
                                    int channels)
{
    auto sink = std::make_unique<EncodedSink>(path, sampleRate, channels);
    if (!sink->start(codec, bitRate))
        return {};
    return sink;
}

} // namespace AudioFiles

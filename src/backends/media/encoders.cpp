/*
 * Feeds pictures and sound through FFmpeg encoders into a muxer's streams. Each encoder is opened
 * once, takes frames through send and is ended by finish, which pushes out what is still held. A
 * picture already in the encoded format and size is passed on by reference; any other is first
 * scaled into one reused frame. Sound takes a longer path, from resampler to staging frame to
 * sample queue to chunks, and its timestamps are counted from the samples. An open that succeeded
 * must come before the first send, which uses the codec context unchecked.
 */
#include "backends/media/encoders.h"

#include "backends/media/logging.h"
#include "backends/media/muxer.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <cmath>

// The stream is added only after the encoder has opened, so a refused size or setting leaves no
// empty stream in the muxer. Its parameters are copied from the opened context because opening
// fills in the codec's extradata.
bool VideoEncoder::open(Muxer &muxer, const Settings &settings)
{
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        qCWarning(lcMedia) << "no H.264 encoder (libx264)";
        return false;
    }
    // 4:2:0 stores one colour sample for each block of two by two pixels, so a side below 2 is
    // refused.
    if (settings.size.width() < 2 || settings.size.height() < 2) {
        qCWarning(lcMedia) << "cannot encode a picture of" << settings.size;
        return false;
    }
    m_codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext *context = m_codec.get();
    context->width = settings.size.width();
    context->height = settings.size.height();
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->sample_aspect_ratio = {1, 1};
    context->time_base = settings.timeBase;
    context->framerate = settings.frameRate;
    // Zero lets the codec choose its number of threads.
    context->thread_count = 0;
    if (settings.bitrate) {
        context->bit_rate = int64_t(*settings.bitrate);
        if (settings.peakFactor > 0) {
            // The peak rate over a buffer of one second's worth of bits: no second carries more.
            context->rc_max_rate = int64_t(*settings.bitrate * settings.peakFactor);
            // At 4,000,000 bits per second and a factor of 1.1, rate and buffer are both
            // 4,400,000. The buffer field is an int, so a larger product is held at INT_MAX.
            context->rc_buffer_size = int(std::min<double>(INT_MAX, *settings.bitrate * settings.peakFactor));
        }
    } else {
        // The rate factor is an option of libx264 itself, not a field of the context, so it is set
        // by name on the private data.
        av_opt_set_int(context->priv_data, "crf", settings.quality, 0);
    }
    if (settings.keyInterval > 0)
        context->gop_size = settings.keyInterval;
    av_opt_set(context->priv_data, "profile", "high", 0);
    if (settings.preset)
        av_opt_set(context->priv_data, "preset", settings.preset, 0);
    // This has to be set before avcodec_open2, which then puts the parameter sets into the
    // extradata instead of into the key frames.
    if (muxer.wantsGlobalHeader())
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int status = avcodec_open2(context, codec, nullptr);
    if (status < 0) {
        qCWarning(lcMedia) << "cannot open the H.264 encoder" << av::errorText(status);
        return false;
    }
    m_stream = muxer.addStream();
    if (!m_stream || avcodec_parameters_from_context(m_stream->codecpar, context) < 0)
        return false;
    m_stream->time_base = context->time_base;
    m_stream->avg_frame_rate = settings.frameRate;
    m_converted = av::frame();
    m_picture = av::frame();
    m_packet = av::packet();
    m_converted->format = AV_PIX_FMT_YUV420P;
    m_converted->width = context->width;
    m_converted->height = context->height;
    return av_frame_get_buffer(m_converted.get(), 0) >= 0;
}

bool VideoEncoder::send(const AVFrame *frame, int64_t pts, Muxer &muxer)
{
    // With times 20, 40, 40, 60 the second 40 is dropped. That counts as success, so the caller
    // carries on with the next frame.
    if (m_lastPts != AV_NOPTS_VALUE && pts <= m_lastPts)
        return true;
    m_lastPts = pts;
    AVCodecContext *context = m_codec.get();
    if (frame->format == AV_PIX_FMT_YUV420P && frame->width == context->width && frame->height == context->height) {
        // The reference shares the caller's pixels but has its own fields, so setting the time and
        // type below leaves the caller's frame as it was.
        av_frame_unref(m_picture.get());
        if (av_frame_ref(m_picture.get(), frame) < 0)
            return false;
        m_picture->pts = pts;
        // A decoded frame still carries the picture type of its source, which libx264 would take
        // as a demand for that type.
        m_picture->pict_type = AV_PICTURE_TYPE_NONE;
        return encode(m_picture.get(), muxer);
    }
    // The encoder may still hold the buffer of the previous converted picture. Making the frame
    // writable gives it a new buffer in that case, so that picture is not overwritten.
    if (av_frame_make_writable(m_converted.get()) < 0 || !m_scaler.scale(frame, m_converted.get()))
        return false;
    m_converted->pts = pts;
    return encode(m_converted.get(), muxer);
}

bool VideoEncoder::send(const QImage &image, int64_t pts, Muxer &muxer)
{
    // The 32-bit formats are handed over as they are (a film's frame is not copied); 4:2:0 keeps no alpha, so
    // a premultiplied picture shows as if on black. Any other format is converted first.
    AVPixelFormat format = AV_PIX_FMT_NONE;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        format = AV_PIX_FMT_RGB32; // 0xAARRGGBB words in the machine's byte order, as QImage keeps them
        break;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        format = AV_PIX_FMT_RGBA; // bytes R, G, B, A
        break;
    default:
        break;
    }
    const QImage picture = format == AV_PIX_FMT_NONE ? image.convertToFormat(QImage::Format_ARGB32) : image;
    if (picture.isNull())
        return false;
    // This frame only borrows the image's pixels and owns no buffer. That is enough because its
    // RGB format always takes the scaling path, which reads the pixels before `picture` goes out
    // of scope.
    AVFrame wrapped{};
    wrapped.format = format == AV_PIX_FMT_NONE ? AV_PIX_FMT_RGB32 : format;
    wrapped.width = picture.width();
    wrapped.height = picture.height();
    wrapped.data[0] = const_cast<uint8_t *>(picture.constBits());
    wrapped.linesize[0] = int(picture.bytesPerLine());
    return send(&wrapped, pts, muxer);
}

bool VideoEncoder::encode(AVFrame *frame, Muxer &muxer)
{
    return muxer.encode(m_codec.get(), frame, m_packet.get(), m_stream->index);
}

bool VideoEncoder::finish(Muxer &muxer)
{
    // A null frame tells the encoder that no more input follows, so no frame may be sent after
    // this.
    return m_codec && encode(nullptr, muxer);
}

bool AudioEncoder::open(Muxer &muxer, const Settings &settings)
{
    const AVCodec *codec = avcodec_find_encoder_by_name(settings.codec);
    if (!codec || settings.sampleRate <= 0 || settings.channels <= 0) {
        qCWarning(lcMedia) << "no audio encoder" << settings.codec << settings.sampleRate << settings.channels;
        return false;
    }
    m_codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext *context = m_codec.get();
    // The codec's first listed sample format is taken, or planar float when it lists none; the
    // resampler converts to whatever is chosen here.
    context->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    context->sample_rate = settings.sampleRate;
    av_channel_layout_default(&context->ch_layout, settings.channels);
    context->bit_rate = settings.bitrate;
    // One tick is one sample, so timestamps are plain sample counts.
    context->time_base = {1, settings.sampleRate};
    if (muxer.wantsGlobalHeader())
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int status = avcodec_open2(context, codec, nullptr);
    if (status < 0) {
        qCWarning(lcMedia) << "cannot open the audio encoder" << settings.codec << av::errorText(status);
        return false;
    }
    m_stream = muxer.addStream();
    if (!m_stream || avcodec_parameters_from_context(m_stream->codecpar, context) < 0)
        return false;
    m_stream->time_base = context->time_base;
    // 4096 samples is only the starting size, since the queue grows when more is written.
    m_fifo.reset(av_audio_fifo_alloc(context->sample_fmt, settings.channels, 4096));
    m_staging = av::frame();
    m_packet = av::packet();
    return bool(m_fifo);
}

// Builds a resampler from this frame's format to the encoder's and remembers the input side, which
// send compares with each later frame.
bool AudioEncoder::configure(const AVFrame *frame)
{
    AVChannelLayout in{};
    // A layout that gives only a channel count, or not even that, is replaced by the default one
    // for the count, with at least one channel.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&in, std::max(1, frame->ch_layout.nb_channels));
    else
        av_channel_layout_copy(&in, &frame->ch_layout);
    SwrContext *resample = nullptr;
    const int status = swr_alloc_set_opts2(&resample, &m_codec->ch_layout, m_codec->sample_fmt, m_codec->sample_rate,
                                           &in, AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
    // Ownership is taken before the status is checked, so a resampler that fails to initialise is
    // still freed.
    m_resample.reset(resample);
    if (status < 0 || swr_init(resample) < 0) {
        av_channel_layout_uninit(&in);
        qCWarning(lcMedia) << "cannot resample the sound";
        return false;
    }
    av_channel_layout_uninit(&m_inLayout);
    // The plain assignment hands over whatever `in` owns, so `in` is not released on this path.
    m_inLayout = in;
    m_inRate = frame->sample_rate;
    m_inFormat = frame->format;
    return true;
}

bool AudioEncoder::send(const AVFrame *frame, double seconds, Muxer &muxer)
{
    if (frame->nb_samples <= 0 || frame->sample_rate <= 0)
        return true;
    if (!m_resample || frame->sample_rate != m_inRate || frame->format != m_inFormat
        || frame->ch_layout.nb_channels != m_inLayout.nb_channels) {
        if (!configure(frame))
            return false;
    }
    // Only the first frame's start is used: 0.5 s at 48,000 Hz gives 24,000, and a negative start
    // becomes 0. Later times follow from the samples written.
    if (m_nextPts == AV_NOPTS_VALUE)
        m_nextPts = std::max<int64_t>(0, std::llround(seconds * m_codec->sample_rate));
    // This is an upper bound that includes samples the resampler still holds from earlier calls,
    // so the converted count is often lower.
    const int capacity = swr_get_out_samples(m_resample.get(), frame->nb_samples);
    if (capacity < 0)
        return false;
    // The staging frame only ever grows, and its nb_samples stays the allocated capacity, not the
    // count last converted. finish relies on that.
    if (m_staging->nb_samples < capacity) {
        av_frame_unref(m_staging.get());
        m_staging->format = m_codec->sample_fmt;
        m_staging->sample_rate = m_codec->sample_rate;
        av_channel_layout_copy(&m_staging->ch_layout, &m_codec->ch_layout);
        m_staging->nb_samples = capacity;
        if (av_frame_get_buffer(m_staging.get(), 0) < 0)
            return false;
    }
    const int converted = swr_convert(m_resample.get(), m_staging->extended_data, capacity,
                                      const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
    if (converted < 0)
        return false;
    if (converted > 0 && av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void **>(m_staging->extended_data),
                                             converted) < converted)
        return false;
    return drain(muxer, false);
}

// Cuts the queue into encoder frames. With a frame size of 1024 and 2500 samples queued, two
// chunks go out and 452 samples wait for the next call; with `all` set they go out as a short last
// chunk.
bool AudioEncoder::drain(Muxer &muxer, bool all)
{
    const bool variable = m_codec->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    const int frameSize = m_codec->frame_size > 0 && !variable ? m_codec->frame_size : 4096;
    while (av_audio_fifo_size(m_fifo.get()) >= frameSize || (all && av_audio_fifo_size(m_fifo.get()) > 0)) {
        const int count = std::min(frameSize, av_audio_fifo_size(m_fifo.get()));
        // A new frame for each chunk, as the encoder may keep a reference to the one before.
        av::Frame chunk = av::frame();
        chunk->format = m_codec->sample_fmt;
        chunk->sample_rate = m_codec->sample_rate;
        av_channel_layout_copy(&chunk->ch_layout, &m_codec->ch_layout);
        chunk->nb_samples = count;
        if (av_frame_get_buffer(chunk.get(), 0) < 0)
            return false;
        if (av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void **>(chunk->extended_data), count) < count)
            return false;
        chunk->pts = m_nextPts == AV_NOPTS_VALUE ? 0 : m_nextPts;
        // Each chunk starts where the previous one ended: 24,000 is followed by 25,024 for 1024
        // samples.
        m_nextPts = chunk->pts + count;
        if (!encode(chunk.get(), muxer))
            return false;
    }
    return true;
}

bool AudioEncoder::encode(AVFrame *frame, Muxer &muxer)
{
    return muxer.encode(m_codec.get(), frame, m_packet.get(), m_stream->index);
}

// Empties the stages in the order the sound passes them: resampler, queue, encoder. The null frame
// comes last because the encoder takes no more samples after it.
bool AudioEncoder::finish(Muxer &muxer)
{
    if (!m_codec)
        return false;
    if (m_resample) {
        // What the resampler still holds.
        for (;;) {
            if (m_staging->nb_samples <= 0)
                break;
            // Null input asks the resampler for its held samples; the loop repeats until it
            // returns none.
            const int converted = swr_convert(m_resample.get(), m_staging->extended_data, m_staging->nb_samples,
                                              nullptr, 0);
            if (converted <= 0)
                break;
            av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void **>(m_staging->extended_data), converted);
        }
    }
    av_channel_layout_uninit(&m_inLayout);
    return drain(muxer, true) && encode(nullptr, muxer);
}

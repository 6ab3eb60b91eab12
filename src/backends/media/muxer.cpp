/*
 * Writes one container file through FFmpeg's muxer. The calls have a fixed order: addStream() for
 * each track, start(), then write() or encode(), then finish(). encode() passes what an encoder
 * gives out to write(), which converts the times to the output stream's time base. m_started
 * records that a header is out, so that a trailer is written at most once and not without a
 * header.
 */
#include "backends/media/muxer.h"

#include "backends/media/logging.h"

extern "C" {
#include <libavutil/opt.h>
}

Muxer::Muxer(const QString &path, const char *format) : m_output(av::create(path, format)), m_path(path) {}

bool Muxer::wantsGlobalHeader() const
{
    return m_output && (m_output->oformat->flags & AVFMT_GLOBALHEADER);
}

AVStream *Muxer::addStream()
{
    return m_output ? avformat_new_stream(m_output.get(), nullptr) : nullptr;
}

bool Muxer::start(bool faststart, bool bitexact, std::initializer_list<std::pair<const char *, const char *>> extra)
{
    if (!m_output)
        return false;
    AVDictionary *options = nullptr;
    if (faststart)
        av_dict_set(&options, "movflags", "+faststart", 0);
    for (const auto &[name, value] : extra)
        av_dict_set(&options, name, value, 0);
    // The flag has to be set before the header is written, since the header already carries the
    // writer's name.
    if (bitexact)
        m_output->flags |= AVFMT_FLAG_BITEXACT;
    const int status = avformat_write_header(m_output.get(), &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed on success and on
    // failure.
    av_dict_free(&options);
    if (status < 0) {
        qCWarning(lcMedia) << "cannot start" << m_path << av::errorText(status);
        return false;
    }
    m_started = true;
    return true;
}

bool Muxer::write(AVPacket *packet, AVRational from, int streamIndex)
{
    packet->stream_index = streamIndex;
    // The stream's time base is read here because writing the header may have changed it. A time
    // of 3 in 1/30 s becomes 1536 in 1/15360 s.
    av_packet_rescale_ts(packet, from, m_output->streams[streamIndex]->time_base);
    // The byte position belonged to the source file and means nothing in this one.
    packet->pos = -1;
    const int status = av_interleaved_write_frame(m_output.get(), packet);
    if (status < 0) {
        qCWarning(lcMedia) << "cannot write to" << m_path << av::errorText(status);
        return false;
    }
    return true;
}

bool Muxer::encode(AVCodecContext *encoder, const AVFrame *frame, AVPacket *packet, int streamIndex)
{
    int status = avcodec_send_frame(encoder, frame);
    // End of file here means the encoder is already draining; its remaining packets are still
    // collected below.
    if (status < 0 && status != AVERROR_EOF) {
        qCWarning(lcMedia) << "the encoder" << encoder->codec->name << "refused a frame" << av::errorText(status);
        return false;
    }
    for (;;) {
        status = avcodec_receive_packet(encoder, packet);
        // The encoder wants another frame or is fully drained; neither is an error.
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return true;
        if (status < 0)
            return false;
        const bool written = write(packet, encoder->time_base, streamIndex);
        av_packet_unref(packet);
        if (!written)
            return false;
    }
}

bool Muxer::finish()
{
    if (!m_started)
        return false;
    m_started = false;
    int status = av_write_trailer(m_output.get());
    if (status >= 0 && m_output->pb) {
        // Buffered bytes are pushed out first, so that a late write error shows in the error
        // field.
        avio_flush(m_output->pb);
        status = m_output->pb->error;
    }
    if (status >= 0 && m_output->pb)
        status = avio_closep(&m_output->pb);
    if (status < 0) {
        // A full disk shows here at the latest.
        qCWarning(lcMedia) << "cannot finish" << m_path << av::errorText(status);
        return false;
    }
    return true;
}

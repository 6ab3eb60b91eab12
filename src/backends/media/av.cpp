#include "backends/media/av.h"

#include "backends/media/logging.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <iterator>
#include <thread>

namespace av {

void OutputCloser::operator()(AVFormatContext *context) const
{
    if (!context)
        return;
    if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
        avio_closep(&context->pb);
    avformat_free_context(context);
}

Frame frame()
{
    return Frame(av_frame_alloc());
}

Packet packet()
{
    return Packet(av_packet_alloc());
}

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

namespace {

// The libraries' own messages go to this folder's logging category, errors only: a conversion that fails
// says why in one line where it is decided, and the libraries' chatter stays out of the children's output.
void logMessage(void *object, int level, const char *format, va_list arguments)
{
    if (level > AV_LOG_ERROR || !lcMedia().isDebugEnabled())
        return;
    char line[1024];
    int prefix = 1;
    av_log_format_line2(object, level, format, arguments, line, sizeof line, &prefix);
    qCDebug(lcMedia) << "libav:" << QString::fromUtf8(line).trimmed();
}

} // namespace

void prepare()
{
    static const bool prepared = [] {
        av_log_set_callback(logMessage);
        // No single block of the libraries' may pass this: a hostile header that announces a huge chunk (a
        // WAV's LIST of 2 GB in 500 bytes) is refused instead of being allocated and zeroed. Frames of 8K
        // video take a tenth of it.
        av_max_alloc(512 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(prepared);
}

namespace {

// A demuxer that wants to open a second file (a playlist, a concatenation list, a reference movie) is
// refused: a file from outside must not make a conversion read other files or addresses into its output.
int refuseNestedOpen(AVFormatContext *, AVIOContext **, const char *url, int, AVDictionary **)
{
    qCWarning(lcMedia) << "refused to open" << url << "from inside a media file";
    return AVERROR(EPERM);
}

QByteArray fileUrl(const QString &path)
{
    // "file:" keeps a name such as "concat:a|b" or "http:x" from choosing another protocol.
    return QByteArrayLiteral("file:") + path.toUtf8();
}

// Whether the header alone tells what a reader of the video track needs: its codec, size, rate, start and
// length. A container without a header, or one whose times are learnt from the packets (Matroska's start), does not.
bool headerTellsVideo(const AVFormatContext *context)
{
    if (context->ctx_flags & AVFMTCTX_NOHEADER)
        return false;
    const int index = bestStream(context, AVMEDIA_TYPE_VIDEO);
    if (index < 0)
        return false;
    const AVStream *stream = context->streams[index];
    const AVCodecParameters *parameters = stream->codecpar;
    return parameters->codec_id != AV_CODEC_ID_NONE && parameters->width > 0 && parameters->height > 0
           && stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0 && stream->start_time != AV_NOPTS_VALUE
           && (stream->duration > 0 || context->duration > 0);
}

} // namespace

void InputCloser::operator()(AVFormatContext *context) const
{
    AVIOContext *io = context ? context->pb : nullptr;
    avformat_close_input(&context);
    avio_closep(&io);
}

Input open(const QString &path, Probe probe)
{
    prepare();
    AVIOContext *io = nullptr;
    int status = avio_open2(&io, fileUrl(path).constData(), AVIO_FLAG_READ, nullptr, nullptr);
    if (status < 0) {
        qCWarning(lcMedia) << "cannot open" << path << errorText(status);
        return {};
    }
    AVFormatContext *context = avformat_alloc_context();
    if (!context) {
        avio_closep(&io);
        return {};
    }
    context->pb = io;
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    context->io_open = refuseNestedOpen;
    // And no protocol for the demuxers that open their inner files on their own (a concatenation list).
    context->protocol_whitelist = av_strdup("");
    status = avformat_open_input(&context, nullptr, nullptr, nullptr);
    if (status < 0) {
        // The context is gone; the reader is still ours.
        avio_closep(&io);
        qCWarning(lcMedia) << "not media:" << path << errorText(status);
        return {};
    }
    Input input(context);
    if (probe == Probe::headerWhenWhole && headerTellsVideo(context))
        return input;
    status = avformat_find_stream_info(context, nullptr);
    if (status < 0) {
        qCWarning(lcMedia) << "no stream information in" << path << errorText(status);
        return {};
    }
    return input;
}

Output create(const QString &path, const char *format)
{
    prepare();
    AVFormatContext *context = nullptr;
    const QByteArray name = path.toUtf8();
    int status = avformat_alloc_output_context2(&context, nullptr, format, name.constData());
    if (status < 0 || !context) {
        qCWarning(lcMedia) << "no container for" << path << errorText(status);
        return {};
    }
    Output output(context);
    if (!(context->oformat->flags & AVFMT_NOFILE)) {
        status = avio_open(&context->pb, fileUrl(path).constData(), AVIO_FLAG_WRITE);
        if (status < 0) {
            qCWarning(lcMedia) << "cannot write" << path << errorText(status);
            return {};
        }
    }
    return output;
}

int bestStream(const AVFormatContext *context, AVMediaType type)
{
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *stream = context->streams[i];
        if (stream->codecpar->codec_type != type)
            continue;
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
            continue;
        return int(i);
    }
    return -1;
}

bool Scaler::scale(const AVFrame *source, AVFrame *target)
{
    const int wanted[6] = {source->width, source->height, source->format, target->width, target->height, target->format};
    if (!m_context || !std::equal(std::begin(wanted), std::end(wanted), std::begin(m_made))) {
        m_context.reset(sws_alloc_context());
        if (!m_context)
            return false;
        SwsContext *context = m_context.get();
        av_opt_set_int(context, "srcw", source->width, 0);
        av_opt_set_int(context, "srch", source->height, 0);
        av_opt_set_int(context, "src_format", source->format, 0);
        av_opt_set_int(context, "dstw", target->width, 0);
        av_opt_set_int(context, "dsth", target->height, 0);
        av_opt_set_int(context, "dst_format", target->format, 0);
        av_opt_set_int(context, "sws_flags", SWS_BICUBIC, 0);
        av_opt_set_int(context, "threads", m_scaling == Scaling::glance ? 1 : 0, 0);
        const int status = sws_init_context(context, nullptr, nullptr);
        if (status < 0) {
            qCWarning(lcMedia) << "cannot scale" << source->width << "×" << source->height << "to" << target->width
                                 << "×" << target->height << errorText(status);
            m_context.reset();
            return false;
        }
        std::copy(std::begin(wanted), std::end(wanted), std::begin(m_made));
    }
    const int status = sws_scale_frame(m_context.get(), target, source);
    if (status < 0) {
        qCWarning(lcMedia) << "cannot scale a picture" << errorText(status);
        return false;
    }
    return true;
}

int rotation(const AVStream *stream)
{
    size_t size = 0;
    const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0;
    // The matrix turns counter-clockwise by the angle it gives; a picture shown upright turns clockwise by
    // its opposite. Anything but a quarter turn is taken to the nearest one.
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    if (std::isnan(counterClockwise))
        return 0;
    const long quarter = std::lround(-counterClockwise / 90.0);
    return int(((quarter % 4) + 4) % 4) * 90;
}

void copyDisplayMatrix(const AVStream *from, AVStream *to)
{
    size_t size = 0;
    const uint8_t *matrix = av_stream_get_side_data(from, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(int32_t))
        return;
    if (uint8_t *copy = av_stream_new_side_data(to, AV_PKT_DATA_DISPLAYMATRIX, size))
        memcpy(copy, matrix, size);
}

double durationSeconds(const AVFormatContext *context)
{
    if (context->duration == AV_NOPTS_VALUE || context->duration <= 0)
        return 0;
    return double(context->duration) / AV_TIME_BASE;
}

double durationSeconds(const AVFormatContext *context, const AVStream *stream)
{
    if (stream && stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return double(stream->duration) * av_q2d(stream->time_base);
    return durationSeconds(context);
}

Codec openDecoder(const AVStream *stream, bool threads, int threadLimit)
{
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        qCWarning(lcMedia) << "no decoder for" << avcodec_get_name(stream->codecpar->codec_id);
        return {};
    }
    Codec context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return {};
    context->pkt_timebase = stream->time_base;
    if (threads) {
        context->thread_count = threadLimit > 0 ? std::min(threadLimit, std::max(1, int(std::thread::hardware_concurrency()))) : 0;
        context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    } else {
        context->thread_count = 1;
    }
    const int status = avcodec_open2(context.get(), codec, nullptr);
    if (status < 0) {
        qCWarning(lcMedia) << "cannot open the decoder" << codec->name << errorText(status);
        return {};
    }
    return context;
}

int receiveFrame(AVFormatContext *input, AVCodecContext *decoder, int streamIndex, AVPacket *packet, AVFrame *frame,
                 bool &flushed)
{
    for (;;) {
        const int received = avcodec_receive_frame(decoder, frame);
        if (received < 0 && received != AVERROR(EAGAIN) && received != AVERROR_EOF)
            qCWarning(lcMedia) << "cannot decode" << QString::fromUtf8(input->url) << errorText(received);
        if (received != AVERROR(EAGAIN))
            return received;
        if (flushed)
            return AVERROR_EOF;
        if (av_read_frame(input, packet) < 0) {
            avcodec_send_packet(decoder, nullptr);
            flushed = true;
            continue;
        }
        if (packet->stream_index == streamIndex) {
            const int sent = avcodec_send_packet(decoder, packet);
            if (sent < 0 && sent != AVERROR(EAGAIN))
                qCDebug(lcMedia) << "skipped a damaged packet" << errorText(sent);
        }
        av_packet_unref(packet);
    }
}

} // namespace av

/*
 * Reads a media file's tracks and duration from a path or from bytes in memory. Both forms of
 * probe() end in describe(), which turns FFmpeg's opened context into an Info. For memory, FFmpeg
 * pulls its data through readMemory() and seekMemory(), which share one Memory as their cursor
 * over the caller's array. That cursor and the I/O context must outlive the format context using
 * them, so the format context is closed first.
 */
#include "backends/media/probe.h"

#include "backends/media/av.h"
#include "backends/media/logging.h"

#include <algorithm>
#include <cstring>

namespace MediaProbe {

namespace {

// How much a probe may read of a file from outside before it decides what the streams are.
constexpr int64_t probeBytes = 5'000'000;
// Counted in microseconds, so this is five seconds of media.
constexpr int64_t analyzeMicroseconds = 5'000'000;

// Builds the Info without reading further packets, so the context must already have its stream
// details. Each entry's index is the stream's number in the container, which can differ from its
// place in the list.
Info describe(const AVFormatContext *context)
{
    Info info;
    info.container = QString::fromUtf8(context->iformat->name);
    info.duration = av::durationSeconds(context);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *stream = context->streams[i];
        const AVCodecParameters *parameters = stream->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
            // Cover art is stored as a video stream; skipping it keeps a song with a picture from
            // counting as a movie.
            if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
                continue;
            Video video;
            video.index = int(i);
            video.codec = QString::fromUtf8(avcodec_get_name(parameters->codec_id));
            video.naturalSize = QSize(std::max(0, parameters->width), std::max(0, parameters->height));
            video.rotation = av::rotation(stream);
            // The average rate is preferred; the stream's base rate stands in when the average is
            // missing, and 0 when neither is usable.
            AVRational rate = stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0 ? stream->avg_frame_rate
                                                                                               : stream->r_frame_rate;
            video.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
            info.videos.append(video);
        } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
            Audio audio;
            audio.index = int(i);
            audio.codec = QString::fromUtf8(avcodec_get_name(parameters->codec_id));
            audio.sampleRate = std::max(0, parameters->sample_rate);
            audio.channels = std::max(0, parameters->ch_layout.nb_channels);
            audio.bitsPerSample = std::max(0, parameters->bits_per_raw_sample > 0 ? parameters->bits_per_raw_sample
                                                                                 : parameters->bits_per_coded_sample);
            // A lossy codec may still carry a sample width in its parameters, but it says nothing
            // about the stored sound, so it is cleared.
            if (avcodec_descriptor_get(parameters->codec_id)
                && !(avcodec_descriptor_get(parameters->codec_id)->props & AV_CODEC_PROP_LOSSLESS))
                audio.bitsPerSample = 0;
            audio.bitRate = std::max<int64_t>(0, parameters->bit_rate);
            info.audios.append(audio);
        }
    }
    // Without a duration for the whole container, the longest track gives it: tracks of 9.8 s and
    // 10 s make 10 s.
    if (info.duration <= 0) {
        for (unsigned i = 0; i < context->nb_streams; ++i)
            info.duration = std::max(info.duration, av::durationSeconds(context, context->streams[i]));
    }
    return info;
}

// The array is borrowed, not copied; position stays between 0 and its size.
struct Memory {
    const QByteArray *bytes;
    int64_t position = 0;
};

// FFmpeg's read callback: copies what is left, up to `size`, and advances. With 100 bytes left and
// 32768 asked for, it returns 100, and the next call reports the end; a return of 0 would not mean
// end of file.
int readMemory(void *opaque, uint8_t *buffer, int size)
{
    auto *memory = static_cast<Memory *>(opaque);
    const int64_t left = memory->bytes->size() - memory->position;
    if (left <= 0)
        return AVERROR_EOF;
    const int count = int(std::min<int64_t>(left, size));
    memcpy(buffer, memory->bytes->constData() + memory->position, size_t(count));
    memory->position += count;
    return count;
}

int64_t seekMemory(void *opaque, int64_t offset, int whence)
{
    auto *memory = static_cast<Memory *>(opaque);
    const int64_t size = memory->bytes->size();
    // FFmpeg asks for the total size through this same callback; the position must not move then.
    if (whence & AVSEEK_SIZE)
        return size;
    int64_t target;
    // The force flag may be combined with the origin, so it is masked out before the comparison.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = memory->position + offset;
        break;
    case SEEK_END:
        target = size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // The end itself is a valid target, where the next read reports end of file; a refused seek
    // leaves the position unchanged.
    if (target < 0 || target > size)
        return AVERROR(EINVAL);
    memory->position = target;
    return target;
}

// Fails every request by a demuxer to open a further file, such as one that a playlist refers to.
int refuseOpen(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **)
{
    return AVERROR(EPERM);
}

} // namespace

std::optional<Info> probe(const QString &path)
{
    av::Input input = av::open(path);
    if (!input)
        return std::nullopt;
    return describe(input.get());
}

std::optional<Info> probe(const QByteArray &bytes)
{
    av::prepare();
    Memory memory{&bytes};
    constexpr int bufferSize = 32768;
    // FFmpeg may free or replace this buffer while reading, so it has to come from its own
    // allocator.
    auto *buffer = static_cast<uint8_t *>(av_malloc(bufferSize));
    AVIOContext *io = avio_alloc_context(buffer, bufferSize, 0, &memory, readMemory, nullptr, seekMemory);
    if (!io) {
        av_free(buffer);
        return std::nullopt;
    }
    AVFormatContext *context = avformat_alloc_context();
    context->pb = io;
    // Tells FFmpeg that the I/O context is ours, so closing the input leaves it alone.
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    context->probesize = probeBytes;
    context->max_analyze_duration = analyzeMicroseconds;
    // Bytes from outside name no other file that would be read.
    context->io_open = refuseOpen;
    context->protocol_whitelist = av_strdup("");
    std::optional<Info> info;
    // On failure this call frees the context itself and sets the pointer to null, so closing is
    // needed on success alone.
    if (avformat_open_input(&context, nullptr, nullptr, nullptr) == 0) {
        if (avformat_find_stream_info(context, nullptr) >= 0)
            info = describe(context);
        avformat_close_input(&context);
    }
    // The buffer is freed through the I/O context because it may no longer be the one allocated
    // above.
    av_freep(&io->buffer);
    avio_context_free(&io);
    return info;
}

} // namespace MediaProbe

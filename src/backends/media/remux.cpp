/*
 * Moves the packets of chosen streams from one container to another without decoding them. copy()
 * first creates an output stream for each chosen input stream and notes the pairing in a map, then
 * writes the header, then passes packets through the Muxer until the input ends. The job is asked
 * after each written packet whether to stop. A failed or stopped copy returns before the trailer,
 * leaving an incomplete output to the caller.
 */
#include "backends/media/remux.h"

#include "backends/media/av.h"
#include "backends/media/logging.h"
#include "backends/media/muxer.h"

#include <QFileInfo>

#include <vector>

namespace Remux {

namespace {

// Subtitle, data and attached picture streams are left out whatever the options say.
bool chosen(const AVStream *stream, const Options &options)
{
    switch (stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        return options.video && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
    case AVMEDIA_TYPE_AUDIO:
        return options.audio;
    default:
        return false;
    }
}

// Stream metadata that describes the stream rather than the recording: kept even without metadata.
void copyStreamMetadata(const AVStream *from, AVStream *to, bool all)
{
    if (all) {
        av_dict_copy(&to->metadata, from->metadata, 0);
        return;
    }
    // The language is needed to pick a track, so it stays even when the other tags are dropped.
    if (const AVDictionaryEntry *language = av_dict_get(from->metadata, "language", nullptr, 0))
        av_dict_set(&to->metadata, "language", language->value, 0);
}

} // namespace

Result copy(const QString &source, const QString &output, const Options &options, Job &job)
{
    av::Input input = av::open(source);
    if (!input)
        return Result::failed;
    Muxer muxer(output, options.format);
    if (!muxer.isValid())
        return Result::failed;

    // Maps input stream numbers to output ones, with -1 for streams left out. If video 0 and sound
    // 2 are chosen out of three streams, it holds 0, -1, 1.
    std::vector<int> map(input->nb_streams, -1);
    int count = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream *in = input->streams[i];
        if (!chosen(in, options))
            continue;
        // Checked before the header is written, so that the caller can learn early that
        // re-encoding is needed. An answer other than a clear yes, including "unknown", counts as
        // unsupported.
        if (avformat_query_codec(muxer.context()->oformat, in->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1) {
            qCWarning(lcMedia) << "cannot copy" << avcodec_get_name(in->codecpar->codec_id) << "into"
                                 << options.format;
            return Result::unsupported;
        }
        AVStream *out = muxer.addStream();
        if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0)
            return Result::failed;
        // The tag belongs to the source container and may be invalid in the new one; zero lets the
        // muxer choose its own.
        out->codecpar->codec_tag = 0;
        // A hint for the muxer, which may settle on another time base when the header is written.
        out->time_base = in->time_base;
        out->disposition = in->disposition;
        out->avg_frame_rate = in->avg_frame_rate;
        out->r_frame_rate = in->r_frame_rate;
        av::copyDisplayMatrix(in, out);
        copyStreamMetadata(in, out, options.metadata);
        map[i] = out->index;
        ++count;
    }
    if (count == 0) {
        qCWarning(lcMedia) << "nothing to copy from" << source;
        return Result::failed;
    }
    if (options.metadata)
        av_dict_copy(&muxer.context()->metadata, input->metadata, 0);
    if (!muxer.start(options.faststart, !options.metadata))
        return Result::unsupported;

    // Progress is measured in bytes read. The size is negative when unknown, so the lower limit of
    // 1 also prevents a division by zero.
    const double total = std::max<double>(1, double(avio_size(input->pb)));
    av::Packet packet = av::packet();
    for (;;) {
        const int status = av_read_frame(input.get(), packet.get());
        if (status == AVERROR_EOF)
            break;
        if (status < 0) {
            qCWarning(lcMedia) << "cannot read" << source << av::errorText(status);
            return Result::failed;
        }
        // Some demuxers add streams while reading; those have numbers beyond the map and are
        // skipped.
        const int target = packet->stream_index < int(map.size()) ? map[packet->stream_index] : -1;
        if (target < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        const AVRational from = input->streams[packet->stream_index]->time_base;
        const bool written = muxer.write(packet.get(), from, target);
        // The muxer has already taken the packet's data; releasing it again does no harm.
        av_packet_unref(packet.get());
        if (!written)
            return Result::failed;
        if (job.tick(double(avio_tell(input->pb)) / total))
            return Result::stopped;
    }
    // Success depends on the trailer and the final flush too, not just on the packets.
    return muxer.finish() ? Result::done : Result::failed;
}

} // namespace Remux

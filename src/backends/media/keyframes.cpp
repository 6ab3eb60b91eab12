#include "backends/media/keyframes.h"

#include "backends/media/av.h"

#include <algorithm>

namespace KeyFrames {

QList<double> times(const QString &path)
{
    const av::Input input = av::open(path);
    if (!input)
        return {};
    return times(input.get(), av::bestStream(input.get(), AVMEDIA_TYPE_VIDEO));
}

QList<double> times(AVFormatContext *input, int index)
{
    if (index < 0 || unsigned(index) >= input->nb_streams)
        return {};
    AVStream *stream = input->streams[index];
    const double base = av_q2d(stream->time_base);
    const double start = stream->start_time != AV_NOPTS_VALUE ? double(stream->start_time) * base : 0;
    // The index holds decoding times. With reordered frames a key frame is shown later than it is decoded,
    // by the same delay throughout the track: the one of its first packet.
    double shown = 0;
    const av::Packet packet = av::packet();
    while (av_read_frame(input, packet.get()) >= 0) {
        const bool first = packet->stream_index == index;
        if (first && packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE)
            shown = double(packet->pts - packet->dts) * base;
        av_packet_unref(packet.get());
        if (first)
            break;
    }
    QList<double> result;
    const int count = avformat_index_get_entries_count(stream);
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry *entry = avformat_index_get_entry(stream, i);
        if (entry && (entry->flags & AVINDEX_KEYFRAME) && entry->timestamp != AV_NOPTS_VALUE)
            result << std::max(0.0, double(entry->timestamp) * base + shown - start);
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

} // namespace KeyFrames

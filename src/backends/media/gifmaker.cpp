#include "backends/media/gifmaker.h"

#include "backends/media/av.h"
#include "backends/media/logging.h"
#include "backends/media/muxer.h"
#include "backends/media/videoreader.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <QImage>

#include <cmath>
#include <memory>

namespace GifMaker {

namespace {

// How far from its sampling time a frame may come.
constexpr double tolerance = 1.0 / 24;

struct GraphCloser {
    void operator()(AVFilterGraph *graph) const { avfilter_graph_free(&graph); }
};
using Graph = std::unique_ptr<AVFilterGraph, GraphCloser>;

// The frames of the sampling times, in order. A time takes the nearest frame within the tolerance, else the
// frame on screen at that time, so a movie with fewer frames per second than the GIF still plays at its
// own speed.
QList<QImage> takeFrames(VideoReader &reader, const QList<double> &times, Job &job, bool &stopped)
{
    QList<QImage> taken;
    taken.reserve(times.size());
    // The frame on screen so far, and its picture once one time has taken it (pictures are made only for
    // the frames taken: most decoded frames fall between the sampling times).
    av::Frame shown = av::frame();
    double shownTime = 0;
    bool hasShown = false;
    QImage shownImage;
    auto pictureOfShown = [&] {
        if (shownImage.isNull())
            shownImage = reader.image(shown.get());
        return shownImage;
    };
    while (taken.size() < times.size()) {
        double time = 0;
        const AVFrame *frame = reader.nextDecoded(&time);
        if (!frame)
            break;
        QImage frameImage;
        while (taken.size() < times.size() && times[taken.size()] < time) {
            const double at = times[taken.size()];
            const bool nextIsNearer = !hasShown || time - at < at - shownTime;
            if (nextIsNearer && (time - at <= tolerance || !hasShown)) {
                if (frameImage.isNull())
                    frameImage = reader.image(frame);
                taken.append(frameImage);
            } else {
                taken.append(pictureOfShown());
            }
        }
        av_frame_unref(shown.get());
        av_frame_ref(shown.get(), frame);
        shownTime = time;
        hasShown = true;
        shownImage = frameImage;
        if (job.tick(0.8 * double(taken.size()) / double(times.size()))) {
            stopped = true;
            return {};
        }
    }
    // Times at or past the last frame show the last frame.
    while (hasShown && taken.size() < times.size())
        taken.append(pictureOfShown());
    return taken;
}

bool encode(const QList<QImage> &frames, const QString &output, Job &job, bool &stopped)
{
    const QSize size = frames.first().size();
    Graph graph(avfilter_graph_alloc());
    if (!graph)
        return false;
    graph->nb_threads = 1;
    const QByteArray arguments =
        QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=1/100:pixel_aspect=1/1")
            .arg(size.width())
            .arg(size.height())
            .arg(int(AV_PIX_FMT_BGRA))
            .toLatin1();
    AVFilterContext *source = nullptr;
    AVFilterContext *sink = nullptr;
    if (avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", arguments.constData(), nullptr,
                                     graph.get())
            < 0
        || avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                        graph.get())
               < 0)
        return false;
    // One palette for the whole movie, then each frame mapped onto it with error diffusion.
    AVFilterInOut *outputs = avfilter_inout_alloc();
    AVFilterInOut *inputs = avfilter_inout_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    const int parsed = avfilter_graph_parse_ptr(graph.get(), "split[a][b];[a]palettegen[p];[b][p]paletteuse",
                                                &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (parsed < 0 || avfilter_graph_config(graph.get(), nullptr) < 0) {
        qCWarning(lcMedia) << "cannot build the palette filters";
        return false;
    }

    Muxer muxer(output, "gif");
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
    if (!muxer.isValid() || !codec)
        return false;
    av::Codec encoder(avcodec_alloc_context3(codec));
    encoder->width = size.width();
    encoder->height = size.height();
    encoder->pix_fmt = AV_PIX_FMT_PAL8;
    encoder->time_base = {1, 100};
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0)
        return false;
    AVStream *stream = muxer.addStream();
    if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder.get()) < 0)
        return false;
    stream->time_base = {1, 100};
    // "loop" 0: for ever. The muxer times each frame by the next one's start; the last frame has no next, so
    // its own 1/12 s is given, or a single frame would be written with no delay at all.
    const QByteArray lastDelay = QByteArray::number(hundredths(int(frames.size())) - hundredths(int(frames.size()) - 1));
    if (!muxer.start(false, false, {{"loop", "0"}, {"final_delay", lastDelay.constData()}}))
        return false;

    av::Frame filtered = av::frame();
    av::Packet packet = av::packet();
    auto drainGraph = [&]() {
        for (;;) {
            const int status = av_buffersink_get_frame(sink, filtered.get());
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
                return true;
            if (status < 0)
                return false;
            const bool sent = muxer.encode(encoder.get(), filtered.get(), packet.get(), stream->index);
            av_frame_unref(filtered.get());
            if (!sent)
                return false;
            if (job.tick(0.8 + 0.2 * double(encoder->frame_number) / double(frames.size()))) {
                stopped = true;
                return false;
            }
        }
    };
    for (int i = 0; i < frames.size(); ++i) {
        const QImage picture = frames[i].convertToFormat(QImage::Format_ARGB32);
        av::Frame frame = av::frame();
        frame->format = AV_PIX_FMT_BGRA;
        frame->width = size.width();
        frame->height = size.height();
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return false;
        for (int y = 0; y < size.height(); ++y)
            memcpy(frame->data[0] + y * frame->linesize[0], picture.constScanLine(y), size_t(size.width()) * 4);
        frame->pts = hundredths(i);
        frame->pkt_duration = hundredths(i + 1) - hundredths(i);
        if (av_buffersrc_add_frame(source, frame.get()) < 0 || !drainGraph())
            return false;
        if (job.stopped()) {
            stopped = true;
            return false;
        }
    }
    if (av_buffersrc_add_frame(source, nullptr) < 0 || !drainGraph())
        return false;
    return muxer.encode(encoder.get(), nullptr, packet.get(), stream->index) && muxer.finish();
}

} // namespace

QList<double> samples(double seconds)
{
    if (!(seconds > 0) || seconds > longest)
        return {};
    const int count = std::max(1, int(seconds * framesPerSecond));
    QList<double> times;
    times.reserve(count);
    for (int i = 0; i < count; ++i)
        times.append(double(i) / framesPerSecond);
    return times;
}

int64_t hundredths(int frame)
{
    return std::llround(double(frame) * 100.0 / framesPerSecond);
}

Result make(const QString &source, const QString &output, Job &job)
{
    VideoReader reader(source);
    if (!reader.isValid())
        return Result::failed;
    const QList<double> times = samples(reader.duration());
    if (times.isEmpty()) {
        qCWarning(lcMedia) << "no GIF of a movie of" << reader.duration() << "s:" << source;
        return Result::failed;
    }
    reader.setMaximumSize(QSize(bound, bound));
    bool stopped = false;
    const QList<QImage> frames = takeFrames(reader, times, job, stopped);
    if (stopped)
        return Result::stopped;
    if (frames.isEmpty()) {
        qCWarning(lcMedia) << "no frame for a GIF in" << source;
        return Result::failed;
    }
    if (!encode(frames, output, job, stopped))
        return stopped ? Result::stopped : Result::failed;
    return Result::done;
}

} // namespace GifMaker

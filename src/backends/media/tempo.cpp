/*
 * Changes the speed of decoded sound by passing its frames through a libavfilter graph: a buffer
 * source, one atempo filter for each factor from steps(), and a buffer sink. send() builds the
 * graph with configure() on the first frame, which supplies the sample rate, format and channel
 * layout. A call without a frame ends the stream and drains what the filters still hold, so it
 * comes last.
 */
#include "backends/media/tempo.h"

#include "backends/media/logging.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
}

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>

void Tempo::GraphFree::operator()(AVFilterGraph *graph) const
{
    // Frees the filters along with the graph, so m_source and m_sink need no release of their own.
    avfilter_graph_free(&graph);
}

Tempo::Tempo(double speed) : m_speed(speed) {}

Tempo::~Tempo() = default;

std::unique_ptr<Transcode::SoundStretch> Tempo::make(double speed)
{
    return std::make_unique<Tempo>(speed);
}

std::vector<double> Tempo::steps(double speed)
{
    std::vector<double> result;
    // Written as a negation so that NaN is turned away together with zero and negative speeds.
    if (!(speed > 0) || !std::isfinite(speed))
        return result;
    speed = std::clamp(speed, 1.0 / 64, 64.0);
    // Takes out factors of 0.5 until the rest fits one filter: 0.2 gives 0.5, 0.5 and 0.8. Above 2
    // the factor is 2, so 5 gives 2, 2 and 1.25.
    while (speed < 0.5 - 1e-9) {
        result.push_back(0.5);
        speed /= 0.5;
    }
    while (speed > 2 + 1e-9) {
        result.push_back(2);
        speed /= 2;
    }
    if (std::abs(speed - 1) > 1e-9 || result.empty())
        result.push_back(speed);
    return result;
}

bool Tempo::configure(const AVFrame *frame)
{
    m_graph.reset(avfilter_graph_alloc());
    if (!m_graph)
        return false;
    char layout[128] = {};
    if (av_channel_layout_check(&frame->ch_layout) && frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_describe(&frame->ch_layout, layout, sizeof layout);
    else
        std::snprintf(layout, sizeof layout, "%dc", std::max(1, frame->ch_layout.nb_channels));
    // The first arg() fills both %1, so one tick is one sample: 1/48000 at 48000 Hz.
    const QByteArray arguments = QStringLiteral("time_base=1/%1:sample_rate=%1:sample_fmt=%2:channel_layout=%3")
                                     .arg(frame->sample_rate)
                                     .arg(QString::fromUtf8(av_get_sample_fmt_name(AVSampleFormat(frame->format))))
                                     .arg(QString::fromUtf8(layout))
                                     .toUtf8();
    QStringList chain;
    for (double step : steps(m_speed))
        chain << QStringLiteral("atempo=%1").arg(step, 0, 'g', 10);
    const QByteArray description = chain.join(u',').toUtf8();
    if (avfilter_graph_create_filter(&m_source, avfilter_get_by_name("abuffer"), "in", arguments.constData(), nullptr,
                                     m_graph.get()) < 0
        || avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                        m_graph.get()) < 0)
        return false;
    // The names are seen from the chain: the source's open output feeds its `in`, and its `out`
    // ends in the sink.
    AVFilterInOut *outputs = avfilter_inout_alloc();
    AVFilterInOut *inputs = avfilter_inout_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = m_source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = m_sink;
    const int parsed = avfilter_graph_parse_ptr(m_graph.get(), description.constData(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    return parsed >= 0 && avfilter_graph_config(m_graph.get(), nullptr) >= 0;
}

bool Tempo::send(const AVFrame *frame, const Take &take)
{
    // A failed graph stays failed: later calls return here without touching it.
    if (m_failed)
        return false;
    if (!m_graph) {
        if (!frame)
            return true; // nothing was ever sent
        if (!configure(frame)) {
            qCWarning(lcMedia) << "cannot set up the sound's change of speed to" << m_speed;
            m_failed = true;
            return false;
        }
    }
    // The filter reads the frame; a copy that shares its buffers keeps the caller's untouched.
    int sent;
    if (frame) {
        av::Frame copy = av::frame();
        if (av_frame_ref(copy.get(), frame) < 0)
            return false;
        sent = av_buffersrc_add_frame(m_source, copy.get());
    } else {
        sent = av_buffersrc_add_frame(m_source, nullptr);
    }
    if (sent < 0) {
        qCWarning(lcMedia) << "the sound's change of speed refused a frame" << av::errorText(sent);
        m_failed = true;
        return false;
    }
    for (;;) {
        const int got = av_buffersink_get_frame(m_sink, m_out.get());
        // EAGAIN means the filters want more input, EOF that the end has passed through; neither
        // is an error.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0) {
            m_failed = true;
            return false;
        }
        const bool taken = take(m_out.get());
        av_frame_unref(m_out.get());
        if (!taken)
            return false;
    }
}

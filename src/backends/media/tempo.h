#pragma once

#include "backends/media/av.h"
#include "backends/media/transcode.h"

#include <functional>
#include <memory>
#include <vector>

struct AVFilterGraph;
struct AVFilterContext;

// Sound played faster or slower with its pitch kept: decoded frames in, frames lasting 1/speed as long out.
// The filters are set up from the first frame; speeds from 1/64 to 64 are chained out of steps the time
// stretcher takes. Its own library links FFmpeg's filters: a process that changes a film's speed hands
// Tempo::make to its transcodes (Transcode::run, FFmpegFilms).
class Tempo final : public Transcode::SoundStretch {
public:
    explicit Tempo(double speed);
    static std::unique_ptr<Transcode::SoundStretch> make(double speed);
    ~Tempo() override;
    Tempo(const Tempo &) = delete;
    Tempo &operator=(const Tempo &) = delete;

    bool send(const AVFrame *frame, const Take &take) override;

    // The factors of the chain for `speed`, each between 0.5 and 2.
    static std::vector<double> steps(double speed);

private:
    bool configure(const AVFrame *frame);

    struct GraphFree {
        void operator()(AVFilterGraph *graph) const;
    };
    double m_speed;
    std::unique_ptr<AVFilterGraph, GraphFree> m_graph;
    AVFilterContext *m_source = nullptr;
    AVFilterContext *m_sink = nullptr;
    av::Frame m_out = av::frame();
    bool m_failed = false;
};

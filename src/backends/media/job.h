#pragma once

#include "backends/media/mediaengine.h"

#include <chrono>

// The progress and cancel of one long call: the fraction is handed on at most every 0.25 s, the stop check
// asked at most every 0.05 s, both on the calling thread. Cheap enough to call for every packet.
class Job final {
public:
    Job(const Media::Progress &progress, const Media::Stop &stop) : m_progress(progress), m_stop(stop) {}

    // Reports `fraction` when a quarter second has passed since the last report (or `force`).
    void report(double fraction, bool force = false);
    // Whether the caller asked to stop; once true it stays true.
    bool stopped();
    // report() and stopped() in one: the usual call inside a loop.
    bool tick(double fraction)
    {
        report(fraction);
        return stopped();
    }

private:
    using Clock = std::chrono::steady_clock;
    const Media::Progress &m_progress;
    const Media::Stop &m_stop;
    Clock::time_point m_lastReport{};
    Clock::time_point m_lastStopCheck{};
    bool m_stopped = false;
};

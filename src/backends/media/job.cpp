/*
 * Throttles the caller's callbacks by a steady clock, so a tight loop can call in for every
 * packet; a stop, once seen, is latched.
 */
#include "backends/media/job.h"

#include <algorithm>

using namespace std::chrono_literals;

void Job::report(double fraction, bool force)
{
    if (!m_progress)
        return;
    const auto now = Clock::now();
    if (!force && now - m_lastReport < 250ms)
        return;
    m_lastReport = now;
    m_progress(std::clamp(fraction, 0.0, 1.0));
}

bool Job::stopped()
{
    if (m_stopped || !m_stop)
        return m_stopped;
    const auto now = Clock::now();
    // A stop asked for in between is noticed by a later call.
    if (now - m_lastStopCheck < 50ms)
        return false;
    m_lastStopCheck = now;
    m_stopped = m_stop();
    return m_stopped;
}

/*
 * Runs a thread that passes on a guess drawn from elapsed time alone. The destructor sets a flag,
 * wakes the thread and joins it, so destruction waits for a callback still running.
 */
#include "dropchild/timedprogress.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double ceiling = 0.95;

} // namespace

TimedProgress::TimedProgress(std::function<void(double)> progress, std::chrono::milliseconds expected)
{
    if (!progress)
        return;
    m_thread = std::thread([this, progress = std::move(progress), expected] {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock lock(m_lock);
        // False means a timeout, so the first estimate comes one interval in; true means m_done is
        // set and ends the loop.
        while (!m_wake.wait_for(lock, interval, [this] { return m_done; })) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            // Told without the lock: a reader slow to take the line must not hold up the end of the work.
            lock.unlock();
            progress(estimate(elapsed, expected));
            lock.lock();
        }
    });
}

TimedProgress::~TimedProgress()
{
    {
        // Setting the flag under the lock keeps the thread from missing the wake between its check
        // and its sleep.
        const std::lock_guard guard(m_lock);
        m_done = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

double TimedProgress::estimate(std::chrono::milliseconds elapsed, std::chrono::milliseconds expected)
{
    if (elapsed.count() <= 0)
        return 0;
    const double ratio = double(elapsed.count()) / double(std::max<std::chrono::milliseconds::rep>(expected.count(), 1));
    // With 1000 ms expected, 2000 ms gives a ratio of 2 and 0.95 * (1 - 0.135), about 0.82.
    return ceiling * (1 - std::exp(-ratio));
}

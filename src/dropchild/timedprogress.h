#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// How far work that cannot tell is, estimated from the time it has taken (an office suite's export, a
// document read whole): while the object lives, a thread of its own tells `progress` the estimate every quarter
// of a second. The estimate rises quickly at first and ever more slowly after `expected`, so that a file that
// takes longer still moves, and it never reaches the end, which only the work's own end reports.
//
// `progress` is called on that thread while the creator is inside the work, never at the same time as a call
// of the creator's; the thread has ended when the destructor returns.
class TimedProgress final {
public:
    TimedProgress(std::function<void(double fraction)> progress, std::chrono::milliseconds expected);
    ~TimedProgress();
    TimedProgress(const TimedProgress &) = delete;
    TimedProgress &operator=(const TimedProgress &) = delete;

    // The estimate after `elapsed` of work expected to take `expected`: 0 at the start, about 0.6 at the
    // expected time, below 0.95 for ever.
    static double estimate(std::chrono::milliseconds elapsed, std::chrono::milliseconds expected);

    static constexpr std::chrono::milliseconds interval{250};

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

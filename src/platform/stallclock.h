#pragma once

#include <QtGlobal>

#include <mutex>
#include <optional>

namespace platform {

// The clock a thread's stall is judged by: the time since the thread last said it was alive, less the time
// it spent ready to run but waiting for a processor (the kernel's run-queue delay of that thread). On a busy
// machine a thread that is given no processor has not stalled; one that sleeps, blocks or runs on without
// saying so has. Where the kernel does not tell the delay, this is the plain monotonic time.
class StallClock final {
public:
    // Watches the calling thread from now on, as if it had just ticked.
    void watchThisThread();
    // Called by the watched thread: it is alive now.
    void tick();
    // From any thread: the nanoseconds the watched thread has had since its last tick.
    qint64 sinceTick() const;

    // The run-queue delay of thread `tid` of this process so far, in nanoseconds; none where the kernel
    // does not report it.
    static std::optional<qint64> waitedNs(qint64 tid);

private:
    mutable std::mutex m_mutex;
    qint64 m_tid = 0;        // guarded by m_mutex
    qint64 m_tickNs = 0;     // monotonic time of the last tick; guarded by m_mutex
    qint64 m_waitAtTick = 0; // the thread's run-queue delay at its last tick; guarded by m_mutex
    bool m_hasWait = false;  // guarded by m_mutex
};

} // namespace platform

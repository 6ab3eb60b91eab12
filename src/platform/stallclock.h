#pragma once

#include <QtGlobal>

#include <array>
#include <mutex>
#include <optional>

namespace platform {

// The clock a thread's stall is judged by: the time since the thread last said it was alive, less the time
// a busy machine took from it. That is the time it spent ready to run but waiting for a processor (the
// kernel's run-queue delay of that thread), and, while it was blocked, the run-queue delay of the threads it
// waits on synchronously (a thread that draws for it, the thread that reads its display replies, the display
// server): a reply that is late because the server was given no processor is not the thread's stall. A
// thread that sleeps, blocks on anything else or runs on without saying so has stalled. Where the kernel does
// not tell the delays, this is the plain monotonic time.
class StallClock final {
public:
    static constexpr int maxHelpers = 4;

    // What the kernel tells of one thread, in nanoseconds: its time on a processor and its time waiting on a
    // run queue, both since it started.
    struct Schedule {
        qint64 ranNs = 0;
        qint64 waitedNs = 0;
    };

    // The calling thread's number as the kernel counts threads: what waitsOn() takes.
    static qint64 thisThread();

    // Watches the calling thread from now on, as if it had just ticked.
    void watchThisThread();
    // The watched thread waits synchronously on thread `tid` of process `pid` (0: this process). False, and
    // nothing counted, when `maxHelpers` threads are counted already; true for one counted before.
    bool waitsOn(qint64 pid, qint64 tid);
    // Called by the watched thread: it is alive now.
    void tick();
    // From any thread: the nanoseconds the watched thread has had since its last tick.
    qint64 sinceTick() const;

    // Thread `tid` of process `pid` (0: this process) so far; none where the kernel does not report it or the
    // thread is not there (or not ours to read). Plain system calls: the watchdog thread that asks must not
    // allocate or take the toolkit's locks.
    static std::optional<Schedule> scheduleOf(qint64 pid, qint64 tid);

private:
    struct Helper {
        qint64 pid = 0;
        qint64 tid = 0;
        std::optional<qint64> waitedAtTick; // its run-queue delay at the watched thread's last tick
    };
    // Reads the watched thread and the helpers now, into the tick's fields; m_mutex not held.
    void mark();

    mutable std::mutex m_mutex;
    qint64 m_tid = 0;                       // guarded by m_mutex
    qint64 m_tickNs = 0;                    // monotonic time of the last tick; guarded by m_mutex
    std::optional<Schedule> m_atTick;       // the thread's schedule at its last tick; guarded by m_mutex
    std::array<Helper, maxHelpers> m_helpers; // guarded by m_mutex
    int m_helperCount = 0;                  // guarded by m_mutex
};

} // namespace platform

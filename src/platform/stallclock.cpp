#include "platform/stallclock.h"

#include "platform/monotonicclock.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

qint64 currentThread()
{
    return qint64(::syscall(SYS_gettid));
}

} // namespace

std::optional<qint64> StallClock::waitedNs(qint64 tid)
{
    // /proc/<pid>/task/<tid>/schedstat: time on a processor, time waiting on a run queue (both in
    // nanoseconds), time slices run. Read with plain system calls: the watchdog thread that asks must not
    // allocate or take the toolkit's locks.
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%lld/schedstat", static_cast<long long>(tid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char text[96];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return std::nullopt;
    text[n] = '\0';
    char *end = nullptr;
    std::strtoull(text, &end, 10);
    if (end == text)
        return std::nullopt;
    char *waitStart = end;
    const unsigned long long wait = std::strtoull(waitStart, &end, 10);
    if (end == waitStart)
        return std::nullopt;
    return qint64(wait);
}

void StallClock::watchThisThread()
{
    const qint64 tid = currentThread();
    const std::optional<qint64> waited = waitedNs(tid);
    std::lock_guard lock(m_mutex);
    m_tid = tid;
    m_tickNs = monotonic::nanoseconds();
    m_hasWait = waited.has_value();
    m_waitAtTick = waited.value_or(0);
}

void StallClock::tick()
{
    qint64 tid;
    {
        std::lock_guard lock(m_mutex);
        tid = m_tid;
    }
    const std::optional<qint64> waited = waitedNs(tid);
    std::lock_guard lock(m_mutex);
    m_tickNs = monotonic::nanoseconds();
    m_hasWait = waited.has_value();
    m_waitAtTick = waited.value_or(0);
}

qint64 StallClock::sinceTick() const
{
    qint64 tid, tickNs, waitAtTick;
    bool hasWait;
    {
        std::lock_guard lock(m_mutex);
        tid = m_tid;
        tickNs = m_tickNs;
        waitAtTick = m_waitAtTick;
        hasWait = m_hasWait;
    }
    const qint64 elapsed = monotonic::nanoseconds() - tickNs;
    const std::optional<qint64> waited = hasWait ? waitedNs(tid) : std::nullopt;
    // A delay that went backwards (the thread is gone and its number reused) counts for nothing.
    const qint64 queued = waited && *waited > waitAtTick ? *waited - waitAtTick : 0;
    return std::max<qint64>(0, elapsed - queued);
}

} // namespace platform

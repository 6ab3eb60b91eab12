#include "platform/stallclock.h"

#include "platform/monotonicclock.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {

qint64 StallClock::thisThread()
{
    return qint64(::syscall(SYS_gettid));
}

std::optional<StallClock::Schedule> StallClock::scheduleOf(qint64 pid, qint64 tid)
{
    // /proc/<pid>/task/<tid>/schedstat: time on a processor, time waiting on a run queue (both in
    // nanoseconds), time slices run.
    char path[96];
    if (pid > 0)
        std::snprintf(path, sizeof path, "/proc/%lld/task/%lld/schedstat", static_cast<long long>(pid),
                      static_cast<long long>(tid));
    else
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
    const unsigned long long ran = std::strtoull(text, &end, 10);
    if (end == text)
        return std::nullopt;
    char *waitStart = end;
    const unsigned long long waited = std::strtoull(waitStart, &end, 10);
    if (end == waitStart)
        return std::nullopt;
    return Schedule{qint64(ran), qint64(waited)};
}

void StallClock::watchThisThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_tid = thisThread();
    }
    mark();
}

bool StallClock::waitsOn(qint64 pid, qint64 tid)
{
    const std::optional<Schedule> now = scheduleOf(pid, tid);
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < m_helperCount; ++i)
        if (m_helpers[size_t(i)].pid == pid && m_helpers[size_t(i)].tid == tid)
            return true;
    if (m_helperCount == maxHelpers)
        return false;
    m_helpers[size_t(m_helperCount++)] = {pid, tid, now ? std::optional(now->waitedNs) : std::nullopt};
    return true;
}

void StallClock::tick()
{
    mark();
}

void StallClock::mark()
{
    qint64 tid;
    std::array<Helper, maxHelpers> helpers;
    int count;
    {
        std::lock_guard lock(m_mutex);
        tid = m_tid;
        helpers = m_helpers;
        count = m_helperCount;
    }
    const std::optional<Schedule> own = scheduleOf(0, tid);
    for (int i = 0; i < count; ++i) {
        Helper &h = helpers[size_t(i)];
        const std::optional<Schedule> s = scheduleOf(h.pid, h.tid);
        h.waitedAtTick = s ? std::optional(s->waitedNs) : std::nullopt;
    }
    std::lock_guard lock(m_mutex);
    m_tickNs = monotonic::nanoseconds();
    m_atTick = own;
    // Helpers counted meanwhile keep the reading they were counted with.
    for (int i = 0; i < count; ++i)
        m_helpers[size_t(i)].waitedAtTick = helpers[size_t(i)].waitedAtTick;
}

qint64 StallClock::sinceTick() const
{
    qint64 tid, tickNs;
    std::optional<Schedule> atTick;
    std::array<Helper, maxHelpers> helpers;
    int count;
    {
        std::lock_guard lock(m_mutex);
        tid = m_tid;
        tickNs = m_tickNs;
        atTick = m_atTick;
        helpers = m_helpers;
        count = m_helperCount;
    }
    const qint64 elapsed = monotonic::nanoseconds() - tickNs;
    const std::optional<Schedule> now = atTick ? scheduleOf(0, tid) : std::nullopt;
    if (!now)
        return std::max<qint64>(0, elapsed);
    // Counts that went backwards (the thread is gone and its number reused) count for nothing.
    const qint64 ran = std::max<qint64>(0, now->ranNs - atTick->ranNs);
    const qint64 queued = std::max<qint64>(0, now->waitedNs - atTick->waitedNs);
    const qint64 blocked = std::max<qint64>(0, elapsed - ran - queued);
    qint64 helpersQueued = 0;
    for (int i = 0; i < count; ++i) {
        const Helper &h = helpers[size_t(i)];
        if (!h.waitedAtTick)
            continue;
        if (const std::optional<Schedule> s = scheduleOf(h.pid, h.tid))
            helpersQueued += std::max<qint64>(0, s->waitedNs - *h.waitedAtTick);
    }
    // A helper's delay is taken only while the watched thread was blocked: a helper starved while the watched
    // thread ran on its own does not excuse it, and the helpers' delays overlap in time with each other.
    return std::max<qint64>(0, elapsed - queued - std::min(blocked, helpersQueued));
}

} // namespace platform

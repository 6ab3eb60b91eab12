/*
 * Keeps one process-wide deadline in an atomic that Scope swaps in and puts back, Waiting moves
 * later, and the queries read without a lock. Since a Scope restores the value it replaced, nested
 * scopes must end in reverse order. expired() and remaining() both build on deadline().
 */
#include "platform/workbudget.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace platform::workbudget {

namespace {

constexpr Clock::rep none = std::numeric_limits<Clock::rep>::max();
// The deadline as a count of the steady clock, `none` without a budget.
std::atomic<Clock::rep> g_deadline{none};
static_assert(std::atomic<Clock::rep>::is_always_lock_free);
std::atomic<int> g_waiting{0};

} // namespace

Scope::Scope(std::chrono::milliseconds limit)
    : m_previous(g_deadline.exchange((Clock::now() + limit).time_since_epoch().count()))
{
}

Scope::~Scope()
{
    g_deadline.store(m_previous);
}

Waiting::Waiting() : m_since(Clock::now())
{
    ++g_waiting;
}

Waiting::~Waiting()
{
    // The deadline moves on by the time waited, unless there is none.
    const Clock::rep waited = (Clock::now() - m_since).count();
    Clock::rep at = g_deadline.load();
    // A failed exchange reloads `at`, so the wait is added to the deadline that now stands: 1000
    // and a wait of 300 give 1300. Adding to `none`, the largest count, would overflow.
    while (at != none && !g_deadline.compare_exchange_weak(at, at + waited)) {
    }
    --g_waiting;
}

bool waiting()
{
    return g_waiting.load() > 0;
}

std::optional<Clock::time_point> deadline()
{
    const Clock::rep at = g_deadline.load();
    if (at == none)
        return std::nullopt;
    return Clock::time_point(Clock::duration(at));
}

bool expired()
{
    const std::optional<Clock::time_point> at = deadline();
    return at && Clock::now() >= *at;
}

std::optional<std::chrono::milliseconds> remaining()
{
    const std::optional<Clock::time_point> at = deadline();
    if (!at)
        return std::nullopt;
    return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(*at - Clock::now()));
}

} // namespace platform::workbudget

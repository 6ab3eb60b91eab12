#pragma once

#include "demo/task.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace demo {

// The time of the demo's scripts: the media clock that stamps the take's events, the pauses between
// steps, and work that must not block the main thread. A pause or a piece of work belongs to a scope
// object: when the scope is destroyed before it ends, the script is not resumed (the script was given up
// and destroyed with it). Tests use a clock whose pauses only advance its time.
class DemoClock {
public:
    virtual ~DemoClock() = default;
    // Seconds on a steady clock.
    virtual double now() const = 0;
    // Calls `resume` on the main thread `seconds` from now, unless `scope` is gone by then. False when the
    // clock does not really wait: `resume` is not called and the caller goes on at once.
    virtual bool pause(double seconds, QObject *scope, std::function<void()> resume) = 0;
    // Runs `work` on another thread, then `resume` on the main thread unless `scope` is gone. False when
    // `work` ran here and now instead and `resume` is not called.
    virtual bool offThread(std::function<void()> work, QObject *scope, std::function<void()> resume) = 0;
};

// The clock of a real recording: the monotonic clock, timers of the main event loop and the thread pool.
class RealClock final : public DemoClock {
public:
    double now() const override;
    bool pause(double seconds, QObject *scope, std::function<void()> resume) override;
    bool offThread(std::function<void()> work, QObject *scope, std::function<void()> resume) override;
};

// A clock whose pauses take no time: each pause adds its seconds to `time` and goes on at once.
class SteppedClock final : public DemoClock {
public:
    double time = 1000.0;
    double now() const override { return time; }
    bool pause(double seconds, QObject *, std::function<void()>) override
    {
        time += seconds;
        return false;
    }
    bool offThread(std::function<void()> work, QObject *, std::function<void()>) override
    {
        work();
        return false;
    }
};

// co_await Pause{clock, scope, seconds}
struct Pause {
    DemoClock &clock;
    QObject *scope;
    double seconds;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) { return clock.pause(seconds, scope, [h] { h.resume(); }); }
    void await_resume() const noexcept {}
};

// co_await OffThread<R>{clock, scope, work}: the value of `work`, computed away from the main thread.
template <class R>
struct OffThread {
    DemoClock &clock;
    QObject *scope;
    std::function<R()> work;
    // Shared with the worker, which may outlive a script that was given up.
    std::shared_ptr<std::optional<R>> result = std::make_shared<std::optional<R>>();
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h)
    {
        return clock.offThread([result = result, work = work] { *result = work(); }, scope, [h] { h.resume(); });
    }
    R await_resume() { return std::move(**result); }
};

} // namespace demo

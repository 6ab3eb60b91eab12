#pragma once

#include <functional>
#include <memory>

namespace platform {

// The one timer type of the system's objects that time things (the ring's tick, its memory trims and
// follow-ups, the panel's delayed hide, the pointer glide), so that tests can fire it by hand. Firing
// runs on the main thread.
class Timer {
public:
    virtual ~Timer() = default;
    // Runs `action` after `ms` (and every `ms` when repeating), replacing whatever was pending.
    virtual void start(int ms, bool repeating, std::function<void()> action) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

using TimerFactory = std::function<std::unique_ptr<Timer>()>;

// A precise main-loop timer; it keeps firing inside nested loops (menus, drags) since those run the same
// event dispatcher.
std::unique_ptr<Timer> makeMainLoopTimer();

} // namespace platform

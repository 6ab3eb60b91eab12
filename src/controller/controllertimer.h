#pragma once

#include <functional>
#include <memory>

// A timer the controller runs its tick, its memory trims and its follow-ups on, so that tests can fire it
// by hand. Firing runs on the main thread.
class ControllerTimer {
public:
    virtual ~ControllerTimer() = default;
    // Runs `action` after `ms` (and every `ms` when repeating), replacing whatever was pending.
    virtual void start(int ms, bool repeating, std::function<void()> action) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

using TimerFactory = std::function<std::unique_ptr<ControllerTimer>()>;

// A precise main-loop timer; it keeps firing inside nested loops (menus, drags) since those run the same
// event dispatcher.
std::unique_ptr<ControllerTimer> makeMainLoopTimer();

#pragma once

#include "platform/inputgrab.h"

namespace platform {

// An in-memory keyboard and pointer grab: it holds whatever it is asked to unless `available` is off (another
// program holds the devices), and counts the watchdog's ticks.
class FakeInputGrab final : public InputGrab {
public:
    bool available = true;
    bool held = false;
    quintptr window = 0; // the window of the last grab
    int ticks = 0;

    [[nodiscard]] bool grab(quintptr grabWindow) override
    {
        if (!available) {
            held = false;
            return false;
        }
        held = true;
        window = grabWindow;
        return true;
    }
    void mapAndAsk(quintptr) override {}
    void release() override { held = false; }
    bool isHeld() const override { return held; }
    void tick() override { ++ticks; }
    void cover(quintptr) override {}
    void uncover(quintptr) override {}
};

} // namespace platform

#pragma once

#include "platform/inputgrab.h"

#include <QSet>

namespace platform {

// An in-memory keyboard and pointer grab: it holds whatever it is asked to unless `available` is off (another
// program holds the devices), counts the watchdog's ticks, and keeps which windows it took off the screen.
class FakeInputGrab final : public InputGrab {
public:
    bool available = true;
    bool held = false;
    quintptr window = 0; // the window of the last grab
    int ticks = 0;
    QSet<quintptr> takenOff; // windows taken off the screen and not mapped again since
    QList<qint64> helpers;   // the threads the main thread waits on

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
    void mapAndAsk(quintptr mapped) override { takenOff.remove(mapped); }
    void takeOff(quintptr off) override
    {
        takenOff.insert(off);
        if (off == window)
            held = false;
    }
    void release() override { held = false; }
    bool isHeld() const override { return held; }
    void tick() override { ++ticks; }
    void waitsOn(qint64 thread) override
    {
        if (!helpers.contains(thread))
            helpers.append(thread);
    }
    void cover(quintptr) override {}
    void uncover(quintptr) override {}
};

} // namespace platform

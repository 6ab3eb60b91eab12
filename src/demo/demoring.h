#pragma once

#include "geo/point.h"

#include <QString>

#include <optional>

namespace demo {

// The ring as the demo's scripts see it: its state, where its icons and chips are, and the trigger itself
// for when synthetic input had no effect. Points are in the window system's screen coordinates (origin at
// the bottom-left corner of the primary screen, y upwards). The live ring is reached through one adapter
// (ControllerRing); tests use a fake.
class DemoRing {
public:
    virtual ~DemoRing() = default;
    // Open, in its holding or its sticky state.
    virtual bool isOpen() const = 0;
    // Open and held (the trigger still down).
    virtual bool isHolding() const = 0;
    // One of the ring's context menus is up.
    virtual bool menuOpen() const = 0;
    // The centre of the first ring icon named exactly `name`; none while hidden or when there is none.
    virtual std::optional<geo::Point> itemPoint(const QString &name) const = 0;
    // The centre of the first chip whose title equals or begins with `text`; none when there is none.
    virtual std::optional<geo::Point> chipPoint(const QString &text) const = 0;
    virtual void triggerDown() = 0;
    virtual void triggerUp() = 0;
};

} // namespace demo

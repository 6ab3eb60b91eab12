#pragma once

#include "geo/rect.h"

#include <QImage>

#include <optional>

namespace platform {

// What is on the screen, for the blurred backdrop behind the ring.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // The pixels of the screen inside `rect` (system geometry), as composed on the screen; none when the
    // area lies outside every screen or the window system refuses.
    virtual std::optional<QImage> capture(const geo::Rect &rect) = 0;
    // Whether a compositing manager runs, so that our windows can be translucent; without one, the parts of a
    // window we leave clear show black, and the ring's panel paints the captured screen instead.
    virtual bool compositing() = 0;
    // Readies our own `window`, not on screen yet, so that once it is mapped the window system leaves the
    // screen under it as it was until the window paints: without a compositor the screen there can then be
    // captured right after the window appears. False when it cannot be readied so.
    virtual bool keepsScreenUntilPainted(quintptr window) = 0;
};

} // namespace platform

#pragma once

#include "geo/rect.h"

#include <QtGlobal>

#include <functional>
#include <memory>

namespace platform {

// A transparent window that takes every mouse press over a screen and draws nothing (an input-only window
// on X11): laid over the screens the ring is not on, so that a click there closes the ring instead of
// reaching the app below.
class InputShield {
public:
    virtual ~InputShield() = default;
    // Puts the shield over `frame` (system geometry), above every other window. False when the window
    // could not be made (no display).
    [[nodiscard]] virtual bool show(const geo::Rect &frame) = 0;
    // Takes it off the screen; harmless when hidden.
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
    // The native window id, 0 while none exists.
    virtual quintptr window() const = 0;
};

class InputShields {
public:
    virtual ~InputShields() = default;
    // A new hidden shield; `onPress` runs on the main thread for a press of any mouse button on it.
    virtual std::unique_ptr<InputShield> make(std::function<void()> onPress) = 0;
};

} // namespace platform

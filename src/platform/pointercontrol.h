#pragma once

#include "geo/point.h"

namespace platform {

// The pointer's buttons and moving the pointer for the user (the glide onto a chosen window). Points are in
// the system's geometry (y up); the window system's coordinates are converted here.
class PointerControl {
public:
    virtual ~PointerControl() = default;
    // Whether the left mouse button is held now, anywhere on the screen. False when it cannot be told.
    virtual bool leftButtonDown() = 0;
    // Puts the pointer at `point` at once, with no motion events for the apps in between. False when the
    // request could not be made.
    virtual bool warp(geo::Point point) = 0;
    // Moves the pointer to `point` as a real mouse movement would (apps see the motion). False when the
    // request could not be made.
    virtual bool post(geo::Point point) = 0;
};

} // namespace platform

#pragma once

#include "platform/pointercontrol.h"

namespace platform::x11 {

// The pointer query's button mask, XWarpPointer and XTest motion on Qt's connection.
class X11PointerControl final : public PointerControl {
public:
    bool leftButtonDown() override;
    bool warp(geo::Point point) override;
    bool post(geo::Point point) override;
};

} // namespace platform::x11

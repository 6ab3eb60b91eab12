#pragma once

#include "platform/pointercontrol.h"

#include <QList>

namespace platform {

// The pointer's buttons as the test sets them; warps and posted moves are recorded in order.
class FakePointerControl final : public PointerControl {
public:
    bool leftDown = false;
    QList<geo::Point> warps;
    QList<geo::Point> posts;

    bool leftButtonDown() override { return leftDown; }
    bool warp(geo::Point point) override
    {
        warps.append(point);
        return true;
    }
    bool post(geo::Point point) override
    {
        posts.append(point);
        return true;
    }
};

} // namespace platform

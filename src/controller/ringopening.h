#pragma once

#include "controller/controllerservices.h"
#include "geo/point.h"
#include "platform/screens.h"

#include <memory>
#include <vector>

class ClickShield;
class RingActions;
class RingCore;
class RingFans;

// Filling the ring for an opening: the contents within the slot budget, the place on the screen under the
// pointer, what the view shows (kept in the record and pushed to the view), the window counts and the loads
// of the fan-outs; and the click shields over the other screens, which close the ring.
class RingOpening final {
public:
    // `world`: the opening's slice of the inputs; `capacity`: the slot budget.
    RingOpening(RingCore &core, RingActions &ring, RingFans &fans, const RingControllerServices::Opening &world,
                int capacity);
    ~RingOpening();

    // Fills the ring around screen point `point`; false when there is nothing to show or no screen there.
    bool fill(geo::Point point);
    // Draws the ring an opening would show now into a picture of its own, off screen, and drops it: what the
    // drawing loads the first time (fonts, shaped text, icons at their sizes, the look's pieces) is then
    // loaded at rest rather than while the first opening holds the keyboard and the pointer. Changes nothing
    // the ring shows.
    void rehearse();
    // Shields over every screen but `screen`, made on demand and reused.
    void showShields(const platform::ScreenInfo &screen);
    void hideShields();
    const std::vector<std::unique_ptr<ClickShield>> &shields() const { return m_shields; }

private:
    RingCore &m_core;
    RingActions &m_ring;
    RingFans &m_fans;
    const RingControllerServices::Opening &m_world;
    int m_capacity;
    std::vector<std::unique_ptr<ClickShield>> m_shields;
};

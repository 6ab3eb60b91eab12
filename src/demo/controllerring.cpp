/*
 * Forwards the demo's questions and trigger presses to the ring controller through a QPointer,
 * which turns null when the controller is destroyed. From then on the queries answer false or none
 * and the trigger calls do nothing.
 */
#include "demo/controllerring.h"

#include "controller/ringcontroller.h"

namespace demo {

// The controller is not owned, and it may be destroyed before this object.
ControllerRing::ControllerRing(RingController &ring) : m_ring(&ring) {}

bool ControllerRing::isOpen() const
{
    return m_ring && m_ring->staging().isOpen();
}

bool ControllerRing::isHolding() const
{
    return m_ring && m_ring->staging().isHolding();
}

bool ControllerRing::menuOpen() const
{
    return m_ring && m_ring->staging().menuOpen();
}

std::optional<geo::Point> ControllerRing::itemPoint(const QString &name) const
{
    return m_ring ? m_ring->staging().itemPoint(name) : std::nullopt;
}

std::optional<geo::Point> ControllerRing::chipPoint(const QString &text) const
{
    return m_ring ? m_ring->staging().chipPoint(text) : std::nullopt;
}

void ControllerRing::triggerDown()
{
    if (m_ring)
        m_ring->triggerDown();
}

void ControllerRing::triggerUp()
{
    if (m_ring)
        m_ring->triggerUp();
}

} // namespace demo

#pragma once

#include "demo/demoring.h"

#include <QPointer>

class RingController;

namespace demo {

// The live ring's controller behind the demo's view of it: its read-only staging hooks and its trigger.
class ControllerRing final : public DemoRing {
public:
    explicit ControllerRing(RingController &ring);

    bool isOpen() const override;
    bool isHolding() const override;
    bool menuOpen() const override;
    std::optional<geo::Point> itemPoint(const QString &name) const override;
    std::optional<geo::Point> chipPoint(const QString &text) const override;
    void triggerDown() override;
    void triggerUp() override;

private:
    QPointer<RingController> m_ring;
};

} // namespace demo

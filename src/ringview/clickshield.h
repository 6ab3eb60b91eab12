#pragma once

#include "geo/rect.h"

#include <QObject>

#include <memory>

namespace platform {
class InputShield;
}

// A transparent cover over a screen the ring is not on, while the ring is open: a press of any mouse
// button on it is announced as clicked() (the owner closes the ring) instead of reaching the app below. It
// is an input-only window of the platform layer, so it needs no compositor to be invisible.
class ClickShield final : public QObject {
    Q_OBJECT

public:
    ClickShield();
    ~ClickShield() override;
    ClickShield(const ClickShield &) = delete;
    ClickShield &operator=(const ClickShield &) = delete;

    // Covers `frame` (system geometry) and comes above every window. False when the shield's window could
    // not be made (no display); the ring still works, the other screens stay clickable.
    bool orderFront(const geo::Rect &frame);
    void orderOut();
    bool isShown() const;
    geo::Rect frame() const { return m_frame; }
    // The platform window, for tests.
    platform::InputShield *window() const { return m_window.get(); }

signals:
    // A button was pressed on the shield.
    void clicked();

private:
    std::unique_ptr<platform::InputShield> m_window;
    geo::Rect m_frame;
};

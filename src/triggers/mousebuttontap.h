#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace platform {
class ButtonGrab;
}

// A mouse button other than the left and right ones as the ring's trigger: pressing it calls onDown,
// releasing it onUp, and no program under the pointer sees that button; the other buttons pass. The
// callbacks run on the main thread after the event has been taken (queued, so the input handling returns
// at once), in the order of the events. Destroying the object gives the button back and drops what is
// still queued.
class MouseButtonTap final : public QObject {
    Q_OBJECT
public:
    // The tap for the system's button number (2 middle, 3 back, 4 forward); null when that button cannot be
    // held (another program holds it, no display, another number).
    static std::unique_ptr<MouseButtonTap> create(int button);
    ~MouseButtonTap() override;

    // With the button event's time (the display's clock, in milliseconds).
    std::function<void(quint32 time)> onDown;
    std::function<void(quint32 time)> onUp;

    int button() const { return m_button; }

private:
    MouseButtonTap(int button, std::unique_ptr<platform::ButtonGrab> grab);
    void deliver(bool down, quint32 time);

    const int m_button;
    std::unique_ptr<platform::ButtonGrab> m_grab;
};

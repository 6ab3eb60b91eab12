/*
 * Passes the press and release of one grabbed mouse button to the owner's callbacks by way of the
 * event loop. The object exists only with a grab, whose two callbacks both lead to deliver().
 */
#include "triggers/mousebuttontap.h"

#include "platform/inputtap.h"
#include "platform/registry.h"
#include "triggers/logging.h"

std::unique_ptr<MouseButtonTap> MouseButtonTap::create(int button)
{
    std::unique_ptr<platform::ButtonGrab> grab = platform::service<platform::InputTaps>().grabButton(button);
    if (!grab) {
        qCWarning(lcTriggers) << "mouse button" << button << "cannot be held for the ring";
        return nullptr;
    }
    return std::unique_ptr<MouseButtonTap>(new MouseButtonTap(button, std::move(grab)));
}

MouseButtonTap::MouseButtonTap(int button, std::unique_ptr<platform::ButtonGrab> grab)
    : m_button(button), m_grab(std::move(grab))
{
    m_grab->onPressed = [this](quint32 time) { deliver(true, time); };
    m_grab->onReleased = [this](quint32 time) { deliver(false, time); };
}

MouseButtonTap::~MouseButtonTap() = default;

void MouseButtonTap::deliver(bool down, quint32 time)
{
    // Queued on this object: dropped with it, and kept in order with each other.
    QMetaObject::invokeMethod(
        this,
        [this, down, time] {
            // The callback is looked up when the queued call runs, not when the event came.
            // Calling a copy lets it replace the member or destroy this object.
            if (const auto callback = down ? onDown : onUp)
                callback(time);
        },
        Qt::QueuedConnection);
}

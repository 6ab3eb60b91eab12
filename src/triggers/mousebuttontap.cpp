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
    m_grab->onPressed = [this](quint32) { deliver(true); };
    m_grab->onReleased = [this](quint32) { deliver(false); };
}

MouseButtonTap::~MouseButtonTap() = default;

void MouseButtonTap::deliver(bool down)
{
    // Queued on this object: dropped with it, and kept in order with each other.
    QMetaObject::invokeMethod(
        this,
        [this, down] {
            if (const auto callback = down ? onDown : onUp)
                callback();
        },
        Qt::QueuedConnection);
}

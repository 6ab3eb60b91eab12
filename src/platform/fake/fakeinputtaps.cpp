/*
 * Plays keys and buttons into the taps and grabs that are alive. The caller owns each object made
 * here, while the lists keep plain pointers that the object's destructor removes, so this
 * FakeInputTaps must outlive them all.
 */
#include "platform/fake/fakeinputtaps.h"

namespace platform {

std::unique_ptr<InputTap> FakeInputTaps::tap()
{
    if (!tapsAvailable)
        return nullptr;
    auto tap = std::make_unique<Tap>(*this);
    m_taps.append(tap.get());
    return tap;
}

std::unique_ptr<ButtonGrab> FakeInputTaps::grabButton(int button)
{
    // A second grab of the same button fails until the first one is destroyed.
    if (!displayButton(button) || buttonsTakenElsewhere.contains(button) || isHeld(button))
        return nullptr;
    auto grab = std::make_unique<Grab>(*this, button);
    m_grabs.append(grab.get());
    return grab;
}

void FakeInputTaps::key(quint8 keycode, bool pressed, quint32 time)
{
    // A callback may destroy taps or make new ones, so the loop walks a copy and checks the live
    // list before it touches a tap. A tap made meanwhile gets nothing until the next key.
    const QList<Tap *> taps = m_taps;
    for (Tap *tap : taps) {
        if (m_taps.contains(tap) && tap->onKey)
            tap->onKey(keycode, pressed, time);
    }
}

void FakeInputTaps::button(int button, bool pressed, quint32 time)
{
    const QList<Tap *> taps = m_taps;
    for (Tap *tap : taps) {
        if (m_taps.contains(tap) && tap->onButton)
            tap->onButton(button, pressed, time);
    }
}

bool FakeInputTaps::pressHeld(int button, quint32 time)
{
    for (Grab *grab : std::as_const(m_grabs)) {
        if (grab->button == button) {
            // The copy keeps the callback alive even if it destroys its own grab.
            if (const auto callback = grab->onPressed)
                callback(time);
            return true;
        }
    }
    return false;
}

bool FakeInputTaps::releaseHeld(int button, quint32 time)
{
    for (Grab *grab : std::as_const(m_grabs)) {
        if (grab->button == button) {
            if (const auto callback = grab->onReleased)
                callback(time);
            return true;
        }
    }
    return false;
}

bool FakeInputTaps::isHeld(int button) const
{
    for (const Grab *grab : m_grabs) {
        if (grab->button == button)
            return true;
    }
    return false;
}

} // namespace platform

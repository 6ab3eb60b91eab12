/*
 * Plays a hot-key service in memory: `grab` registers a key and modifier pair, and `press` and
 * `release` look it up to run its callback.
 */
#include "platform/fake/fakehotkeys.h"

namespace platform {

HotKeyResult FakeHotKeys::grab(int virtualKeyCode, quint32 storedModifiers)
{
    requests.append({virtualKeyCode, storedModifiers});
    if (missingKeys.contains(virtualKeyCode))
        return {nullptr, HotKeyRefusal::noSuchKey};
    // A pair already held here is refused just like one staged as taken elsewhere.
    if (takenElsewhere.contains({virtualKeyCode, storedModifiers}) || find(virtualKeyCode, storedModifiers))
        return {nullptr, HotKeyRefusal::taken};
    auto grab = std::make_unique<Grab>(*this, virtualKeyCode, storedModifiers);
    m_held.append(grab.get());
    // The caller owns the grab while m_held keeps a bare pointer; a non-null grab means success,
    // whatever the refusal value beside it.
    return {std::move(grab), HotKeyRefusal::unavailable};
}

bool FakeHotKeys::isHeld(int virtualKeyCode, quint32 storedModifiers) const
{
    return find(virtualKeyCode, storedModifiers) != nullptr;
}

bool FakeHotKeys::press(int virtualKeyCode, quint32 storedModifiers, quint32 time)
{
    Grab *grab = find(virtualKeyCode, storedModifiers);
    if (!grab)
        return false;
    // The callback is copied first, so it may replace onPressed while it runs.
    if (const auto callback = grab->onPressed)
        callback(time);
    return true;
}

bool FakeHotKeys::release(int virtualKeyCode, quint32 storedModifiers, quint32 time)
{
    Grab *grab = find(virtualKeyCode, storedModifiers);
    if (!grab)
        return false;
    if (const auto callback = grab->onReleased)
        callback(time);
    return true;
}

FakeHotKeys::Grab *FakeHotKeys::find(int virtualKeyCode, quint32 storedModifiers) const
{
    for (Grab *grab : m_held) {
        if (grab->virtualKeyCode == virtualKeyCode && grab->storedModifiers == storedModifiers)
            return grab;
    }
    return nullptr;
}

} // namespace platform

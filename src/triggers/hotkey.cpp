#include "triggers/hotkey.h"

#include "platform/hotkeys.h"
#include "platform/registry.h"
#include "triggers/logging.h"

#include <limits>

std::unique_ptr<HotKey> HotKey::create(qint64 keyCode, qint64 modifiers, platform::HotKeyRefusal *refusal)
{
    constexpr qint64 limit = std::numeric_limits<quint32>::max();
    if (keyCode < 0 || keyCode > limit || modifiers < 0 || modifiers > limit) {
        qCWarning(lcTriggers) << "no hot key for key code" << keyCode << "with modifiers" << modifiers;
        if (refusal)
            *refusal = platform::HotKeyRefusal::noSuchKey;
        return nullptr;
    }
    platform::HotKeyResult result = platform::service<platform::HotKeys>().grab(int(keyCode), quint32(modifiers));
    if (!result) {
        if (refusal)
            *refusal = result.refusal;
        return nullptr;
    }
    return std::unique_ptr<HotKey>(new HotKey(std::move(result.grab)));
}

HotKey::HotKey(std::unique_ptr<platform::HotKeyGrab> grab) : m_grab(std::move(grab))
{
    m_grab->onPressed = [this](quint32 time) { pressed(time); };
    m_grab->onReleased = [this](quint32 time) { released(time); };
}

HotKey::~HotKey() = default;

void HotKey::pressed(quint32 time)
{
    // A held key repeats its press; only the first counts.
    if (m_down)
        return;
    m_down = true;
    if (const auto callback = onPress)
        callback(time);
}

void HotKey::released(quint32 time)
{
    // Also without a delivered press (the key was down before the grab began): a release always ends a hold.
    m_down = false;
    if (const auto callback = onRelease)
        callback(time);
}

#include "triggers/hotkey.h"

#include "platform/hotkeys.h"
#include "platform/registry.h"
#include "triggers/logging.h"

#include <limits>

std::unique_ptr<HotKey> HotKey::create(qint64 keyCode, qint64 modifiers)
{
    constexpr qint64 limit = std::numeric_limits<quint32>::max();
    if (keyCode < 0 || keyCode > limit || modifiers < 0 || modifiers > limit) {
        qCWarning(lcTriggers) << "no hot key for key code" << keyCode << "with modifiers" << modifiers;
        return nullptr;
    }
    platform::HotKeyResult result = platform::service<platform::HotKeys>().grab(int(keyCode), quint32(modifiers));
    if (!result)
        return nullptr;
    return std::unique_ptr<HotKey>(new HotKey(std::move(result.grab)));
}

HotKey::HotKey(std::unique_ptr<platform::HotKeyGrab> grab) : m_grab(std::move(grab))
{
    m_grab->onPressed = [this](quint32) { pressed(); };
    m_grab->onReleased = [this](quint32) { released(); };
}

HotKey::~HotKey() = default;

void HotKey::pressed()
{
    // A held key repeats its press; only the first counts.
    if (m_down)
        return;
    m_down = true;
    if (const auto callback = onPress)
        callback();
}

void HotKey::released()
{
    // Also without a delivered press (the key was down before the grab began): a release always ends a hold.
    m_down = false;
    if (const auto callback = onRelease)
        callback();
}

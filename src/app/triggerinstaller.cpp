#include "app/triggerinstaller.h"

#include "app/logging.h"
#include "platform/inputtap.h"
#include "platform/registry.h"
#include "ring/rawvalue.h"
#include "ring/settings.h"
#include "triggers/hotkey.h"
#include "triggers/modifiertap.h"
#include "triggers/mousebuttontap.h"

TriggerInstaller::TriggerInstaller(Environment environment) : m_env(std::move(environment)) {}

TriggerInstaller::~TriggerInstaller()
{
    *m_alive = false;
}

void TriggerInstaller::setRecording(bool recording)
{
    m_recording = recording;
    applyShortcut();
}

void TriggerInstaller::applyShortcut()
{
    if (m_recording) {
        m_hotKey.reset();
        stopModifierTap();
        m_registered.reset();
        return;
    }
    const Shortcut s = Shortcut::current();
    if (m_registered == s && (!s.isModifierOnly() || m_modifierTap))
        return;

    m_hotKey.reset();
    stopModifierTap();
    const std::optional<Shortcut> previous = m_registered;
    m_registered.reset();
    m_unavailable.reset();

    if (s.isModifierOnly()) {
        startModifierTap(s);
    } else if (auto hotKey = registerHotKey(s)) {
        m_hotKey = std::move(hotKey);
        m_registered = s;
        m_lastRejected.reset();
    } else {
        // Taken: the shortcut that worked until now, else the standard one, for this run only.
        const Shortcut fallback = previous && !previous->isModifierOnly() ? *previous : Shortcut::standard();
        std::unique_ptr<HotKey> fallbackKey = fallback == s ? nullptr : registerHotKey(fallback);
        if (!fallbackKey) {
            m_unavailable = s;
            qCWarning(lcApp).noquote() << "Ondrel:" << s.label << "is taken by another app";
        } else {
            m_hotKey = std::move(fallbackKey);
            m_registered = fallback;
            // Told once per rejected shortcut, not again at every unrelated settings change.
            if (m_lastRejected != s.label) {
                m_lastRejected = s.label;
                if (m_env.rejected)
                    m_env.rejected(s.label);
            }
        }
    }
    if (m_env.installedChanged)
        m_env.installedChanged();
}

std::unique_ptr<HotKey> TriggerInstaller::registerHotKey(const Shortcut &shortcut)
{
    std::unique_ptr<HotKey> hotKey = HotKey::create(shortcut.keyCode, shortcut.modifiers);
    if (!hotKey)
        return nullptr;
    hotKey->onPress = m_env.down;
    hotKey->onRelease = m_env.up;
    return hotKey;
}

void TriggerInstaller::startModifierTap(const Shortcut &shortcut)
{
    m_registered = shortcut; // also while waiting, so that the hints name it
    if (m_env.isTrusted()) {
        if (auto tap = ModifierTap::create(shortcut.modifierFlags())) {
            // The tap decides inside its input handling: the ring is reached after that returns.
            auto hop = [alive = std::weak_ptr<bool>(m_alive), later = m_env.later](std::function<void()> call) {
                return [alive, later, call] {
                    later([alive, call] {
                        if (const auto a = alive.lock(); a && *a)
                            call();
                    });
                };
            };
            tap->trigger().onDown = hop(m_env.down);
            tap->trigger().onUp = hop(m_env.up);
            m_modifierTap = std::move(tap);
            return;
        }
        qCWarning(lcApp) << "the modifier-only shortcut cannot watch input now; retrying";
    }
    m_modifierRetry = m_env.every(retryInterval, [this] {
        if (m_env.isTrusted())
            applyShortcut();
    });
}

void TriggerInstaller::stopModifierTap()
{
    m_modifierTap.reset();
    m_modifierRetry.reset();
}

void TriggerInstaller::dropButtonTrigger()
{
    m_buttonWatch.reset();
    m_buttonTap.reset();
    m_tapRetry.reset();
}

void TriggerInstaller::applyMouseButton()
{
    const bool on = Settings::middleClick();
    const int button = toRaw(Settings::mouseButton());
    if (on) {
        const bool upgrade = !m_buttonTap && m_env.isTrusted();
        if (m_activeButton == button && !upgrade)
            return;
    } else if (!m_activeButton) {
        return;
    }
    m_activeButton = on ? std::optional(button) : std::nullopt;
    dropButtonTrigger();
    if (!on)
        return;

    if (m_env.isTrusted()) {
        if (auto tap = MouseButtonTap::create(button)) {
            tap->onDown = m_env.down;
            tap->onUp = m_env.up;
            m_buttonTap = std::move(tap);
            return;
        }
        qCWarning(lcApp) << "mouse button" << button << "cannot be held; watching it instead";
    }
    // The fallback only watches: the click also reaches the program under the pointer.
    if (auto *taps = platform::serviceIfInstalled<platform::InputTaps>()) {
        m_buttonWatch = taps->tap();
        const std::optional<int> displayButton = platform::displayButton(button);
        if (m_buttonWatch && displayButton) {
            m_buttonWatch->onButton = [this, want = *displayButton](int pressed, bool down, quint32) {
                if (pressed != want)
                    return;
                if (down)
                    m_env.down();
                else
                    m_env.up();
            };
        } else {
            qCWarning(lcApp) << "mouse button" << button << "cannot be watched either";
        }
    }
    m_tapRetry = m_env.every(retryInterval, [this] {
        if (m_env.isTrusted())
            applyMouseButton();
    });
}

/*
 * Turns the stored shortcut and mouse button into live triggers that end in the same two signals,
 * triggerDown and triggerUp. applyShortcut() and applyMouseButton() are made to be called
 * repeatedly: each compares what is active with the settings, returns if nothing would change, and
 * otherwise drops the old trigger before making a new one. Where input can't be watched yet, a
 * timer calls the same function again once the environment reports trust. m_keyboard holds what
 * was requested, installed and refused, and announce() publishes changes to it.
 */
#include "app/triggerinstaller.h"

#include "app/logging.h"
#include "platform/inputtap.h"
#include "platform/registry.h"
#include "ring/rawvalue.h"
#include "ring/settings.h"
#include "triggers/hotkey.h"
#include "triggers/modifiertap.h"
#include "triggers/mousebuttontap.h"

TriggerInstaller::TriggerInstaller(Environment environment, QObject *parent)
    : QObject(parent), m_env(std::move(environment))
{
}

TriggerInstaller::~TriggerInstaller()
{
    *m_alive = false;
}

std::optional<Shortcut> TriggerInstaller::unavailable() const
{
    // Empty during a recording too, because applyShortcut() clears the whole record then. A
    // fallback that works also counts as installed.
    return m_keyboard.installed ? std::nullopt : m_keyboard.requested;
}

void TriggerInstaller::setRecording(bool recording)
{
    m_recording = recording;
    applyShortcut();
}

void TriggerInstaller::announce(KeyboardTrigger next)
{
    // Without this comparison, a retry that ends in the same state would signal a change to the
    // listeners.
    if (next == m_keyboard)
        return;
    m_keyboard = std::move(next);
    emit keyboardTriggerChanged(m_keyboard);
}

void TriggerInstaller::applyShortcut()
{
    if (m_recording) {
        // Both kinds of trigger go, so that pressing the current shortcut while recording doesn't
        // open the ring.
        m_hotKey.reset();
        stopModifierTap();
        // Nothing is announced: the hints keep naming the shortcut until the recording ends.
        m_keyboard = {};
        return;
    }
    const Shortcut s = Shortcut::current();
    // A modifier-only shortcut is marked installed even while it waits for its tap. The second
    // condition lets the retry timer get past this point until the tap exists.
    if (m_keyboard.installed == s && (!s.isModifierOnly() || m_modifierTap))
        return;

    m_hotKey.reset();
    stopModifierTap();
    const std::optional<Shortcut> previous = m_keyboard.installed;
    KeyboardTrigger next{s, std::nullopt, std::nullopt};

    // The reason reported if the registration fails without giving one.
    platform::HotKeyRefusal refusal = platform::HotKeyRefusal::taken;
    if (s.isModifierOnly()) {
        startModifierTap(s);
        next.installed = s; // also while waiting, so that the hints name it
    } else if (auto hotKey = registerHotKey(s, &refusal)) {
        m_hotKey = std::move(hotKey);
        next.installed = s;
    } else {
        // Refused: the shortcut that worked until now, else the standard one, for this run only.
        next.refusal = refusal;
        // If A is refused while B was installed, B is tried again. If B was modifier-only, or
        // nothing was installed, the standard shortcut is tried.
        const Shortcut fallback = previous && !previous->isModifierOnly() ? *previous : Shortcut::standard();
        // A fallback equal to the refused shortcut isn't tried twice. When another one succeeds,
        // the record holds A as requested, B as installed and the reason A was refused.
        std::unique_ptr<HotKey> fallbackKey = fallback == s ? nullptr : registerHotKey(fallback);
        if (!fallbackKey) {
            qCWarning(lcApp).noquote() << "Ondrel:" << s.name() << "is taken by another app";
        } else {
            m_hotKey = std::move(fallbackKey);
            next.installed = fallback;
        }
    }
    announce(std::move(next));
}

std::unique_ptr<HotKey> TriggerInstaller::registerHotKey(const Shortcut &shortcut, platform::HotKeyRefusal *refusal)
{
    std::unique_ptr<HotKey> hotKey = HotKey::create(shortcut.keyCode, shortcut.modifiers, refusal);
    if (!hotKey)
        return nullptr;
    hotKey->onPress = [this](quint32 time) { emit triggerDown(time); };
    hotKey->onRelease = [this](quint32 time) { emit triggerUp(time); };
    return hotKey;
}

void TriggerInstaller::startModifierTap(const Shortcut &shortcut)
{
    if (m_env.isTrusted()) {
        if (auto tap = ModifierTap::create(shortcut.modifierFlags())) {
            // The tap decides inside its input handling: the ring is reached after that returns.
            auto hop = [this, alive = std::weak_ptr<bool>(m_alive), later = m_env.later](void (TriggerInstaller::*signal)(quint32)) {
                // Builds the handler for one signal. The queued call may run after this object is
                // destroyed, so it checks the shared flag, held weakly, before it touches the
                // object.
                return [this, alive, later, signal](quint32 time) {
                    later([this, alive, signal, time] {
                        if (const auto a = alive.lock(); a && *a)
                            emit(this->*signal)(time);
                    });
                };
            };
            tap->trigger().onDown = hop(&TriggerInstaller::triggerDown);
            tap->trigger().onUp = hop(&TriggerInstaller::triggerUp);
            m_modifierTap = std::move(tap);
            return;
        }
        qCWarning(lcApp) << "the modifier-only shortcut cannot watch input now; retrying";
    }
    // Reached without trust or when the tap couldn't be made; applyShortcut() then starts over
    // from the stored shortcut.
    m_modifierRetry = m_env.timers();
    m_modifierRetry->start(int(retryInterval.count()), true, [this] {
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
        // True while the button is only watched, or not caught at all, and trust is there: the
        // same button is then set up again, to be held. With a tap in place and the button
        // unchanged, the call returns.
        const bool upgrade = !m_buttonTap && m_env.isTrusted();
        if (m_activeButton == button && !upgrade)
            return;
    } else if (!m_activeButton) {
        return;
    }
    m_activeButton = on ? std::optional(button) : std::nullopt;
    // The old tap or watch goes first, so that one click can't be signalled by two of them.
    dropButtonTrigger();
    if (!on)
        return;

    if (m_env.isTrusted()) {
        if (auto tap = MouseButtonTap::create(button)) {
            tap->onDown = [this](quint32 time) { emit triggerDown(time); };
            tap->onUp = [this](quint32 time) { emit triggerUp(time); };
            m_buttonTap = std::move(tap);
            return;
        }
        qCWarning(lcApp) << "mouse button" << button << "cannot be held; watching it instead";
    }
    // The fallback only watches: the click also reaches the program under the pointer.
    if (auto *taps = platform::serviceIfInstalled<platform::InputTaps>()) {
        m_buttonWatch = taps->tap();
        // The watch reports buttons in the display's numbering, so the setting's number is
        // converted once here and compared in that form.
        const std::optional<int> displayButton = platform::displayButton(button);
        if (m_buttonWatch && displayButton) {
            m_buttonWatch->onButton = [this, want = *displayButton](int pressed, bool down, quint32 time) {
                if (pressed != want)
                    return;
                if (down)
                    emit triggerDown(time);
                else
                    emit triggerUp(time);
            };
        } else {
            qCWarning(lcApp) << "mouse button" << button << "cannot be watched either";
        }
    }
    // Runs beside a working watch as well, so that the watch gives way to a real tap once trust is
    // granted.
    m_tapRetry = m_env.timers();
    m_tapRetry->start(int(retryInterval.count()), true, [this] {
        if (m_env.isTrusted())
            applyMouseButton();
    });
}

#pragma once

#include "platform/hotkeys.h"
#include "platform/timer.h"
#include "triggers/shortcut.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class HotKey;
class ModifierTap;
class MouseButtonTap;
namespace platform {
class InputTap;
}

// Which triggers open the ring in the ring process: one keyboard trigger (a global hot key, or modifiers
// held alone) and, when the user wants it, one mouse-button trigger. Every trigger only emits triggerDown()
// and triggerUp(). The installer replaces them whenever the settings may have changed, removes the keyboard
// trigger while a shortcut is being recorded, and falls back when the chosen hot key cannot be held.
//
// The installer is the one truth of the shortcut in force. A fallback is for this run only: the stored
// shortcut (the user's choice) is never overwritten, and it is tried again at every settings change.
// keyboardTriggerChanged() announces what was asked for, what is installed and why they differ; the status
// menu, the recorder here and, over the bridge, the Settings window show what it says.
class TriggerInstaller final : public QObject {
    Q_OBJECT
public:
    struct Environment {
        // Whether input may be watched (the permission the modifier and button taps need).
        std::function<bool()> isTrusted;
        // The timers of the 3 s retries while a trigger waits for permission.
        platform::TimerFactory timers;
        // Runs `action` later on the main thread (the modifier tap's callbacks hop through it).
        std::function<void(std::function<void()> action)> later;
    };

    // The keyboard trigger as it stands.
    struct KeyboardTrigger {
        std::optional<Shortcut> requested;              // the stored shortcut; none while recording
        std::optional<Shortcut> installed;              // what opens the ring (or waits for permission)
        std::optional<platform::HotKeyRefusal> refusal; // why `requested` could not be held; none when it is
        bool operator==(const KeyboardTrigger &) const = default;
    };

    static constexpr std::chrono::milliseconds retryInterval{3000};

    explicit TriggerInstaller(Environment environment, QObject *parent = nullptr);
    ~TriggerInstaller() override;

    // Installs the keyboard trigger for the stored shortcut, or leaves it untouched when nothing changed.
    void applyShortcut();
    // Installs, replaces or removes the mouse-button trigger.
    void applyMouseButton();
    // While a shortcut is recorded no keyboard trigger is installed.
    void setRecording(bool recording);
    bool isRecording() const { return m_recording; }

    const KeyboardTrigger &keyboardTrigger() const { return m_keyboard; }
    // The shortcut whose trigger is installed, or waits for permission; none while recording and when
    // nothing could be installed.
    const std::optional<Shortcut> &registered() const { return m_keyboard.installed; }
    // The shortcut that could not be installed at all (neither it nor a fallback); none otherwise.
    std::optional<Shortcut> unavailable() const;
    // The mouse button (2, 3 or 4) whose trigger runs; none when it is off.
    std::optional<int> activeButton() const { return m_activeButton; }
    bool hasHotKey() const { return bool(m_hotKey); }
    bool hasModifierTap() const { return bool(m_modifierTap); }
    bool isWaitingForModifierPermission() const { return bool(m_modifierRetry); }
    bool hasButtonTap() const { return bool(m_buttonTap); }
    bool isWatchingButton() const { return bool(m_buttonWatch); }

signals:
    // The shortcut or the button went down / came up: the ring's triggerDown() and triggerUp(), with the
    // input event's time (the display's clock, in milliseconds; 0 when not known).
    void triggerDown(quint32 time);
    void triggerUp(quint32 time);
    // The keyboard trigger changed: another shortcut is asked for, installed, or refused.
    void keyboardTriggerChanged(const TriggerInstaller::KeyboardTrigger &trigger);

private:
    std::unique_ptr<HotKey> registerHotKey(const Shortcut &shortcut, platform::HotKeyRefusal *refusal = nullptr);
    void startModifierTap(const Shortcut &shortcut);
    void stopModifierTap();
    void dropButtonTrigger();
    void announce(KeyboardTrigger next);

    Environment m_env;
    std::unique_ptr<HotKey> m_hotKey;
    std::unique_ptr<ModifierTap> m_modifierTap;
    std::unique_ptr<platform::Timer> m_modifierRetry;
    KeyboardTrigger m_keyboard;
    bool m_recording = false;

    std::unique_ptr<MouseButtonTap> m_buttonTap;
    std::unique_ptr<platform::InputTap> m_buttonWatch; // the fallback: watches the button, takes nothing
    std::unique_ptr<platform::Timer> m_tapRetry;
    std::optional<int> m_activeButton;
    // Cleared when the installer goes away, so a queued callback does nothing afterwards.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

Q_DECLARE_METATYPE(TriggerInstaller::KeyboardTrigger)

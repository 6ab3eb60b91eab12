#pragma once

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
// held alone) and, when the user wants it, one mouse-button trigger. Every trigger only calls the ring's
// down and up. The installer replaces them whenever the settings may have changed, removes the keyboard
// trigger while a shortcut is being recorded, and falls back when the chosen hot key belongs to another
// program.
//
// A fallback is for this run only: the stored shortcut is never overwritten, and it is tried again at every
// settings change. `registered()` names only what is installed.
class TriggerInstaller final {
public:
    struct Environment {
        std::function<void()> down; // the ring's triggerDown()
        std::function<void()> up;   // the ring's triggerUp()
        // Whether input may be watched (the permission the modifier and button taps need).
        std::function<bool()> isTrusted;
        // Starts a repeating timer that calls `tick` on the main thread; dropping the handle stops it.
        std::function<std::unique_ptr<QObject>(std::chrono::milliseconds interval, std::function<void()> tick)> every;
        // Runs `action` later on the main thread (the modifier tap's callbacks hop through it).
        std::function<void(std::function<void()> action)> later;
        // The chosen shortcut was taken and `label`'s fallback runs instead: tell the recorder, here and in
        // the windows copy.
        std::function<void(const QString &label)> rejected;
        // The installed keyboard trigger changed: the status menu's hints name it.
        std::function<void()> installedChanged;
    };

    static constexpr std::chrono::milliseconds retryInterval{3000};

    explicit TriggerInstaller(Environment environment);
    ~TriggerInstaller();

    // Installs the keyboard trigger for the stored shortcut, or leaves it untouched when nothing changed.
    void applyShortcut();
    // Installs, replaces or removes the mouse-button trigger.
    void applyMouseButton();
    // While a shortcut is recorded no keyboard trigger is installed.
    void setRecording(bool recording);
    bool isRecording() const { return m_recording; }

    // The shortcut whose trigger is installed, or waits for permission; none while recording and when
    // nothing could be installed.
    const std::optional<Shortcut> &registered() const { return m_registered; }
    // The shortcut that could not be installed at all (neither it nor a fallback); none otherwise.
    const std::optional<Shortcut> &unavailable() const { return m_unavailable; }
    // The mouse button (2, 3 or 4) whose trigger runs; none when it is off.
    std::optional<int> activeButton() const { return m_activeButton; }
    bool hasHotKey() const { return bool(m_hotKey); }
    bool hasModifierTap() const { return bool(m_modifierTap); }
    bool isWaitingForModifierPermission() const { return bool(m_modifierRetry); }
    bool hasButtonTap() const { return bool(m_buttonTap); }
    bool isWatchingButton() const { return bool(m_buttonWatch); }

private:
    std::unique_ptr<HotKey> registerHotKey(const Shortcut &shortcut);
    void startModifierTap(const Shortcut &shortcut);
    void stopModifierTap();
    void dropButtonTrigger();

    Environment m_env;
    std::unique_ptr<HotKey> m_hotKey;
    std::unique_ptr<ModifierTap> m_modifierTap;
    std::unique_ptr<QObject> m_modifierRetry;
    std::optional<Shortcut> m_registered;
    std::optional<Shortcut> m_unavailable;
    std::optional<QString> m_lastRejected;
    bool m_recording = false;

    std::unique_ptr<MouseButtonTap> m_buttonTap;
    std::unique_ptr<platform::InputTap> m_buttonWatch; // the fallback: watches the button, takes nothing
    std::unique_ptr<QObject> m_tapRetry;
    std::optional<int> m_activeButton;
    // Cleared when the installer goes away, so a queued callback does nothing afterwards.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

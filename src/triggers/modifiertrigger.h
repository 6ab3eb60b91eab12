#pragma once

#include "platform/modifierflags.h"

#include <functional>
#include <memory>

// Decides when modifiers held on their own (a shortcut such as ⌥⌘) mean the shortcut. Fed with every
// change of the held modifiers and with every other input (a key press, a click, a scroll), it calls onDown
// once the exact set has been held for holdDelay, or onDown and onUp back to back when the set is let go
// sooner (a tap); onUp follows a hold when a required modifier is let go. Any other key, click or added
// modifier while arming spoils the press until all modifiers are up. It knows nothing of events.
class ModifierTrigger final {
public:
    // Runs `action` after `seconds` on the main thread.
    using Schedule = std::function<void(double seconds, std::function<void()> action)>;
    // Whether arming may start now (false while another program holds the keyboard, as a password prompt
    // does).
    using Allowed = std::function<bool()>;

    static constexpr double holdDelay = 0.2;

    enum class State {
        idle,    // nothing pending
        arming,  // the exact set is held and the hold timer of the current generation runs
        down,    // onDown was called and onUp is due
        spoiled, // this press of modifiers served something else; waits until all modifiers are up
    };

    // `required` is masked to the four modifiers. Without a schedule a precise Qt timer runs the hold;
    // without `allowed` arming is always allowed.
    explicit ModifierTrigger(platform::ModifierFlags required, Schedule schedule = {}, Allowed allowed = {});
    // A trigger destroyed while down calls onUp, so the ring is never left holding.
    ~ModifierTrigger();
    ModifierTrigger(const ModifierTrigger &) = delete;
    ModifierTrigger &operator=(const ModifierTrigger &) = delete;

    // With the time the trigger went down or up (the display's clock, in milliseconds; 0 when not known): a
    // hold goes down holdDelay after the modifiers were pressed, a tap at their press and up at their
    // release.
    std::function<void(quint32 time)> onDown;
    std::function<void(quint32 time)> onUp;

    // One step for a change of the held modifiers (any flags; only the four count), with the time of the
    // key event that changed them (0 when not known).
    void modifiersChanged(platform::ModifierFlags flags, quint32 time = 0);
    // One step for any other input.
    void otherInput();

    platform::ModifierFlags required() const { return m_required; }
    State state() const { return m_state; }
    bool isDown() const { return m_state == State::down; }

private:
    void holdTimerFired(int generation);
    // Calls onDown then onUp, unless onDown destroyed the trigger.
    void tap(quint32 releasedAt);
    void call(const std::function<void(quint32)> &callback, quint32 time);

    const platform::ModifierFlags m_required;
    Schedule m_schedule;
    Allowed m_allowed;
    State m_state = State::idle;
    int m_armedGeneration = 0; // the generation of the running hold timer while arming
    int m_holds = 0;           // armings so far; the generation of the next hold timer
    platform::ModifierFlags m_held;
    quint32 m_armedAt = 0; // the time of the press that armed the trigger; 0 when not known
    // Hold timers and tap callbacks hold this weakly, and do nothing once the trigger is gone.
    std::shared_ptr<ModifierTrigger *> m_self;
};

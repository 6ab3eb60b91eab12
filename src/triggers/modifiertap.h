#pragma once

#include "triggers/modifiertrigger.h"

#include <QHash>

#include <memory>

namespace platform {
class InputTap;
}

// A ModifierTrigger fed by an input tap: the held modifiers are tracked from the tap's key presses and
// releases through the keyboard map, every other first key press and every button press (wheel steps
// included) counts as other input. The tap only watches; every event still reaches its program.
// Destroying the object stops the watching (and a trigger that was down calls onUp).
class ModifierTap final {
public:
    // A tap for the required modifiers; null when input cannot be watched here. `schedule` runs the hold
    // timer (a precise Qt timer when empty).
    static std::unique_ptr<ModifierTap> create(platform::ModifierFlags required,
                                               ModifierTrigger::Schedule schedule = {});
    ~ModifierTap();

    // The owner sets its onDown and onUp.
    ModifierTrigger &trigger() { return *m_trigger; }

private:
    ModifierTap(std::unique_ptr<platform::InputTap> tap, platform::ModifierFlags required,
                ModifierTrigger::Schedule schedule);
    void key(quint8 keycode, bool pressed, quint32 time);
    void button(bool pressed);

    std::unique_ptr<platform::InputTap> m_tap;
    std::unique_ptr<ModifierTrigger> m_trigger;
    // The modifier keys down now, with the modifier each stands for (empty for Caps Lock and the like).
    QHash<quint8, platform::ModifierFlags> m_modifierKeys;
};

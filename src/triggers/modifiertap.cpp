/*
 * Turns the raw key and button events of an input tap into the two things a ModifierTrigger takes:
 * a new set of held modifiers, or other input. The tap is obtained first, and only then is an
 * object built whose constructor points the tap's callbacks at key() and button().
 */
#include "triggers/modifiertap.h"

#include "platform/inputtap.h"
#include "platform/keymap.h"
#include "platform/registry.h"
#include "triggers/logging.h"

std::unique_ptr<ModifierTap> ModifierTap::create(platform::ModifierFlags required, ModifierTrigger::Schedule schedule)
{
    std::unique_ptr<platform::InputTap> tap = platform::service<platform::InputTaps>().tap();
    if (!tap) {
        qCWarning(lcTriggers) << "no input tap for a shortcut of modifiers alone";
        return nullptr;
    }
    return std::unique_ptr<ModifierTap>(new ModifierTap(std::move(tap), required, std::move(schedule)));
}

ModifierTap::ModifierTap(std::unique_ptr<platform::InputTap> tap, platform::ModifierFlags required,
                         ModifierTrigger::Schedule schedule)
    : m_tap(std::move(tap))
{
    // A plain pointer is enough here because the destructor resets the trigger while the tap still
    // exists.
    platform::InputTap *watching = m_tap.get();
    m_trigger = std::make_unique<ModifierTrigger>(required, std::move(schedule),
                                                  [watching] { return !watching->keyboardHeldElsewhere(); });
    m_tap->onKey = [this](quint8 keycode, bool pressed, quint32 time) { key(keycode, pressed, time); };
    m_tap->onButton = [this](int, bool pressed, quint32) { button(pressed); };
}

// The trigger goes first (it may call onUp), then the tap it asks.
ModifierTap::~ModifierTap()
{
    m_trigger.reset();
}

void ModifierTap::key(quint8 keycode, bool pressed, quint32 time)
{
    const auto modifier = platform::service<platform::KeyMap>().current().modifierKey(keycode);
    // A keycode already in the table counts as a modifier even if the map has changed since its
    // press, so its release still removes it.
    if (!modifier && !m_modifierKeys.contains(keycode)) {
        // Releases of other keys change nothing; repeats never reach us.
        if (pressed)
            m_trigger->otherInput();
        return;
    }
    if (pressed)
        m_modifierKeys.insert(keycode, modifier.value_or(platform::ModifierFlags()));
    else
        m_modifierKeys.remove(keycode);
    // Rebuilt from every key still down: with both Shift keys held, releasing one leaves shift
    // set.
    platform::ModifierFlags held;
    for (platform::ModifierFlags flags : std::as_const(m_modifierKeys))
        held |= flags;
    m_trigger->modifiersChanged(held, time);
}

void ModifierTap::button(bool pressed)
{
    if (pressed)
        m_trigger->otherInput();
}

#pragma once

#include "platform/modifierflags.h"
#include "ring/settingsschema.h"

#include <QString>

#include <optional>

// A key press as the shortcut recorder sees it.
struct KeyPress {
    int keyCode = 0;                     // the virtual key code; Shortcut::noKey when the key has none
    platform::ModifierFlags modifiers;   // the modifiers held with it
    QString charactersIgnoringModifiers; // what the key types on its own; empty when nothing printable
};

// The shortcut that opens the ring: a key with modifiers, a function key alone, or two or more modifiers
// held on their own. A plain value, stored in the application's preferences.
struct Shortcut {
    qint64 keyCode = 0;   // virtual key code; noKey when the shortcut is modifiers alone
    qint64 modifiers = 0; // stored mask: command 256, shift 512, option 2048, control 4096
    QString label;        // as stored: modifier symbols, then the key's name ("⌃⌥Space", "⌥⌘"); shown as readable()

    static constexpr qint64 noKey = -1;

    // The keys of the stored shortcut (rows of the settings schema): a virtual key code, a modifier mask and
    // the label shown for it. They are not registered with defaults: an absent key means the standard shortcut.
    static constexpr const char *keyCodeKey = Settings::shortcutKeyCodeKey;
    static constexpr const char *modifiersKey = Settings::shortcutModifiersKey;
    static constexpr const char *labelKey = Settings::shortcutLabelKey;

    // The factory shortcut: Space with control and option, "Ctrl+Alt+Space" (no common desktop binds it).
    static Shortcut standard();

    // The stored shortcut, read afresh: needs a key code and a label text. The modifiers read as 0 when
    // absent. A value that cannot be a shortcut (a key code outside −1…127, a mask with other bits, a key
    // code or mask that is not a number, modifiers alone that are fewer than two) reads as standard().
    static Shortcut current();
    // Writes the three keys (and nothing else) in one change of the preferences.
    void save() const;
    // Removes the three keys, so that current() reads standard() again.
    static void removeStored();

    bool isModifierOnly() const { return keyCode == noKey; }
    // The stored mask as modifier flags.
    platform::ModifierFlags modifierFlags() const { return platform::modifierFlags(quint32(modifiers)); }

    // The symbols of a stored mask in the fixed order ⌃ ⌥ ⇧ ⌘; "" for 0. They are what the stored label holds.
    static QString symbols(qint64 mask);
    // A stored label as a person on this desktop reads it: the modifiers named and joined with "+" in the
    // order Ctrl, Alt, Shift, Super, then the key ("⌃⌥Space" → "Ctrl+Alt+Space", "⌥⌘" → "Alt+Super",
    // "⌘↩" → "Super+Return"). Text that is not a label stays as it is.
    static QString readable(const QString &label);
    // This shortcut's name for people: readable(label).
    QString name() const { return readable(label); }

    // A shortcut from a key press: at least one of control, option and command, or a function key (which
    // needs no modifier). None for a press that makes no shortcut (shift + A, A alone, a key without a
    // virtual key code).
    static std::optional<Shortcut> fromKeyPress(const KeyPress &press);
    // A shortcut of modifiers alone: at least two of the four, one of them control, option or command. Other
    // flags (Caps Lock, the numeric pad) are not modifiers and neither count nor are kept.
    static std::optional<Shortcut> fromModifiersOnly(platform::ModifierFlags flags);

    friend bool operator==(const Shortcut &, const Shortcut &) = default;
};

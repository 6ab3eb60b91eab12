#pragma once

#include "triggers/shortcut.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

// Who else may react to a shortcut: the system's own shortcuts (the desktop's input-source switching and the
// factory Spotlight keys) and three launcher apps whose settings are in our Preferences folder. It only
// reads, afresh on every call.
namespace ShortcutConflicts {

// The names of the others, system first, then the launchers in their fixed order.
QStringList owners(const Shortcut &shortcut);
// "⌘Space may also open Spotlight." style; none when nobody else uses the shortcut.
std::optional<QString> warning(const Shortcut &shortcut);

// A key code and a stored mask.
struct Keys {
    qint64 keyCode;
    qint64 modifiers;
    friend bool operator==(const Keys &, const Keys &) = default;
};

// The steps, open for tests.
// The system's owners given its symbolic hot-key table (id in decimal → entry).
QStringList systemOwners(const Shortcut &shortcut, const QVariantMap &symbolicHotKeys);
// The launchers whose preferences domain exists, in order.
QStringList launcherOwners(const Shortcut &shortcut);
// "Option-49", "Command-Shift-40": modifier words then the key code, joined by "-".
std::optional<Keys> raycastKeys(const QString &text);
// A JSON object with the numbers "carbonKeyCode" and "carbonModifiers".
std::optional<Keys> keyboardShortcutsKeys(const QString &text);

} // namespace ShortcutConflicts

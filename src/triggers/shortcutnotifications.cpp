/*
 * Holds the process's notice centre and works out the shortcut in force from the stored one and
 * the last rejection.
 */
#include "triggers/shortcutnotifications.h"

ShortcutNotifications &ShortcutNotifications::center()
{
    // Never deleted, so it outlives static destruction.
    static ShortcutNotifications *instance = new ShortcutNotifications;
    return *instance;
}

std::optional<Shortcut> ShortcutNotifications::inForce() const
{
    const Shortcut stored = Shortcut::current();
    // Once a shortcut with another label is stored, the old rejection no longer counts.
    if (m_lastRejection && m_lastRejection->label == stored.label)
        return m_lastRejection->installed;
    return stored;
}

QString ShortcutNotifications::nameInForce() const
{
    return inForce().value_or(Shortcut::current()).name();
}

#include "triggers/shortcutnotifications.h"

ShortcutNotifications &ShortcutNotifications::center()
{
    static ShortcutNotifications *instance = new ShortcutNotifications;
    return *instance;
}

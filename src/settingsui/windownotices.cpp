/*
 * Creates the process's one notice center on the first call.
 */
#include "settingsui/windownotices.h"

WindowNotices &WindowNotices::center()
{
    static WindowNotices notices;
    return notices;
}

/*
 * Defines, once for the whole program, the category its header declares.
 */
#include "settingsui/logging.h"

Q_LOGGING_CATEGORY(lcSettingsui, "ondrel.settingsui")

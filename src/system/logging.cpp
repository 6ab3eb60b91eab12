/*
 * Defines the lcSystem category that the warnings of system/ log through.
 */
#include "system/logging.h"

Q_LOGGING_CATEGORY(lcSystem, "ondrel.system")

/*
 * Defines the category that the header declares for the triggers.
 */
#include "triggers/logging.h"

Q_LOGGING_CATEGORY(lcTriggers, "ondrel.triggers")

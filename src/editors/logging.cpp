/*
 * Defines the logging category that the editors write to.
 */
#include "editors/logging.h"

Q_LOGGING_CATEGORY(lcEditors, "ondrel.editors")

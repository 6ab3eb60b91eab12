/*
 * Defines the logging category that the code in drop/ writes to.
 */
#include "drop/logging.h"

Q_LOGGING_CATEGORY(lcDrop, "ondrel.drop")

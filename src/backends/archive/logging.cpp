/*
 * Defines the archive logging category once for the whole program.
 */
#include "backends/archive/logging.h"

Q_LOGGING_CATEGORY(lcArchive, "ondrel.archive")

/*
 * Defines the logging category that the other sources here warn through.
 */
#include "dropchild/logging.h"

Q_LOGGING_CATEGORY(lcDropChild, "ondrel.dropchild")

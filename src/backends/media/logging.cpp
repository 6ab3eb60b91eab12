/*
 * Defines the logging category that the media code's warnings go to.
 */
#include "backends/media/logging.h"

Q_LOGGING_CATEGORY(lcMedia, "ondrel.media")

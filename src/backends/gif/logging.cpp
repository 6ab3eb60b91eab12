/*
 * Defines the category with the name that logging rules match.
 */
#include "backends/gif/logging.h"

Q_LOGGING_CATEGORY(lcGif, "ondrel.gif")

/*
 * Defines the logging category that the vision backends' warnings go to.
 */
#include "backends/vision/logging.h"

Q_LOGGING_CATEGORY(lcVision, "ondrel.vision")

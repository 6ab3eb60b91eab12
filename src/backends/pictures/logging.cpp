/*
 * Defines the category under which this directory's warnings are logged.
 */
#include "backends/pictures/logging.h"

Q_LOGGING_CATEGORY(lcPictures, "ondrel.pictures")

/*
 * Defines the category object that this folder's log statements refer to.
 */
#include "convert/logging.h"

Q_LOGGING_CATEGORY(lcConvert, "ondrel.convert")

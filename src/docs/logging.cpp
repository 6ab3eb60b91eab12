/*
 * Defines the one lcDocs category object that the declaration in logging.h refers to.
 */
#include "docs/logging.h"

Q_LOGGING_CATEGORY(lcDocs, "ondrel.docs")

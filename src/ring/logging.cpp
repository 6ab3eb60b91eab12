/*
 * Defines the one lcRing category object that includers of the header share.
 */
#include "ring/logging.h"

Q_LOGGING_CATEGORY(lcRing, "ondrel.ring")

/*
 * Defines the one logging category that ringview code shares.
 */
#include "ringview/logging.h"

Q_LOGGING_CATEGORY(lcRingview, "ondrel.ringview")

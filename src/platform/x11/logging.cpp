/*
 * Defines the category object behind lcX11, which the header only declares.
 */
#include "platform/x11/logging.h"

Q_LOGGING_CATEGORY(lcX11, "ondrel.x11")

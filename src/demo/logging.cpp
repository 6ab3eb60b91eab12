/*
 * Defines the logging category the demo code writes its messages to.
 */
#include "demo/logging.h"

Q_LOGGING_CATEGORY(lcDemo, "ondrel.demo")

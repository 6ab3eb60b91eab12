/*
 * Defines the category object that the controller's warnings are filtered through.
 */
#include "controller/logging.h"

Q_LOGGING_CATEGORY(lcController, "ondrel.controller")

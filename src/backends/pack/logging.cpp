/*
 * Defines the category object that the warnings in packfiles.cpp go through.
 */
#include "backends/pack/logging.h"

Q_LOGGING_CATEGORY(lcPack, "ondrel.pack")

#pragma once

#include <QLoggingCategory>

// The logging category of controller/, "ondrel.controller": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.controller.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcController)

#pragma once

#include <QLoggingCategory>

// The logging category of app/, "ondrel.app": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.app.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

#pragma once

#include <QLoggingCategory>

// The logging category of backends/gif/, "ondrel.gif": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.gif.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcGif)

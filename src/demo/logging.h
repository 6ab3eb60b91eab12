#pragma once

#include <QLoggingCategory>

// The logging category of demo/, "ondrel.demo": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.demo.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcDemo)

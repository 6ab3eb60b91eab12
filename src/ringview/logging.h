#pragma once

#include <QLoggingCategory>

// The logging category of ringview/, "ondrel.ringview": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.ringview.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcRingview)

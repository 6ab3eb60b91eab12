#pragma once

#include <QLoggingCategory>

// The logging category of platform/x11/, "ondrel.x11": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.x11.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcX11)

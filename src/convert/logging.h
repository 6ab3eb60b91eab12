#pragma once

#include <QLoggingCategory>

// The logging category of convert/, "ondrel.convert": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.convert.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcConvert)

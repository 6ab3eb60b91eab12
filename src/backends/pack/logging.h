#pragma once

#include <QLoggingCategory>

// The logging category of backends/pack/, "ondrel.pack": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.pack.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcPack)

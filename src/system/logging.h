#pragma once

#include <QLoggingCategory>

// The logging category of system/, "ondrel.system": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.system.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcSystem)

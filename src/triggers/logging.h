#pragma once

#include <QLoggingCategory>

// The logging category of triggers/, "ondrel.triggers": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.triggers.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcTriggers)

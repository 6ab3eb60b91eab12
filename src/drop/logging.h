#pragma once

#include <QLoggingCategory>

// The logging category of drop/, "ondrel.drop": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.drop.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcDrop)

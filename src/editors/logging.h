#pragma once

#include <QLoggingCategory>

// The logging category of editors/, "ondrel.editors": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.editors.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcEditors)

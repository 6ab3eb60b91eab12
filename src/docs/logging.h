#pragma once

#include <QLoggingCategory>

// The logging category of docs/, "ondrel.docs": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.docs.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcDocs)

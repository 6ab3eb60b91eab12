#pragma once

#include <QLoggingCategory>

// The logging category of ring/, "ondrel.ring": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.ring.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcRing)

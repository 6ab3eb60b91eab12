#pragma once

#include <QLoggingCategory>

// The logging category of dropchild/, "ondrel.dropchild": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.dropchild.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcDropChild)

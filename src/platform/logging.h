#pragma once

#include <QLoggingCategory>

// The logging category of platform/, "ondrel.platform": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.platform.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

namespace platform {

// Turns every "ondrel.*" category off unless the environment's logging rules turn it on again (those are
// read after this rule). main() and the test runner call it once, first thing.
void applyLoggingDefaults();

} // namespace platform
